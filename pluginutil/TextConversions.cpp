#include "pluginutil/TextConversions.h"

#include <cfloat>
#include <charconv>
#include <limits>

namespace PluginUtil {

namespace {

void report(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

// Track values are plain decimals ("-1964.2163"), millions of them in a long track.
// For exactly that form, [-]digits[.digits] without a superfluous leading zero,
// from_chars gives the same correctly rounded double as QString::toDouble at a
// fraction of its cost; every other text goes to Qt.
bool plainDecimal(const QString& text, double& value)
{
    constexpr qsizetype capacity = 32;
    const qsizetype size = text.size();
    if (size == 0 || size > capacity)
        return false;
    char buffer[capacity];
    const QChar* chars = text.constData();
    qsizetype i = 0;
    if (chars[0] == u'-')
        buffer[i++] = '-';
    const qsizetype firstDigit = i;
    uint64_t digits = 0; // meaningful while there are at most 15 of them
    while (i < size && chars[i] >= u'0' && chars[i] <= u'9') {
        buffer[i] = static_cast<char>(chars[i].unicode());
        digits = digits * 10 + static_cast<uint64_t>(buffer[i] - '0');
        ++i;
    }
    const qsizetype integerDigits = i - firstDigit;
    if (integerDigits == 0 || (integerDigits > 1 && chars[firstDigit] == u'0'))
        return false;
    qsizetype decimals = 0;
    if (i < size) {
        if (chars[i] != u'.')
            return false;
        buffer[i++] = '.';
        const qsizetype firstDecimal = i;
        while (i < size && chars[i] >= u'0' && chars[i] <= u'9') {
            buffer[i] = static_cast<char>(chars[i].unicode());
            digits = digits * 10 + static_cast<uint64_t>(buffer[i] - '0');
            ++i;
        }
        decimals = i - firstDecimal;
        if (decimals == 0 || i < size)
            return false;
    }
    // With at most 15 digits, the digits and the power of ten are both exact doubles and
    // one division rounds correctly: the track's values all take this way.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (integerDigits + decimals <= 15) {
        const double magnitude = static_cast<double>(digits) / powersOfTen[decimals];
        value = firstDigit ? -magnitude : magnitude;
        return true;
    }
    const auto [end, error] = std::from_chars(buffer, buffer + size, value);
    return error == std::errc() && end == buffer + size;
}

// White space around a number as Qt 4.6 skips it (QChar::isSpace on Unicode 5.0 data):
// tab to carriage return and the separator categories. Qt 6 differs: it counts U+0085
// and not U+180E, and skips none beyond ASCII around an integer.
bool isSpaceAroundNumber(char16_t c)
{
    if (c == u' ' || (c >= u'\t' && c <= u'\r'))
        return true;
    if (c < 0xa0)
        return false;
    return c == 0xa0 || c == 0x1680 || c == 0x180e || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029
           || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The text without the white space around it, ready for Qt 6.
QStringView numberPart(const QString& text)
{
    const QChar* chars = text.constData();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceAroundNumber(chars[begin].unicode()))
        ++begin;
    while (end > begin && isSpaceAroundNumber(chars[end - 1].unicode()))
        --end;
    return QStringView(chars + begin, end - begin);
}

double qtToDouble(const QString& text, bool* converted)
{
    double value = 0.0;
    if (plainDecimal(text, value)) {
        *converted = true;
        return value;
    }
    const QStringView number = numberPart(text);
    // Qt 6 would skip U+0085 around a decimal and read U+2212 MINUS SIGN as '-', in the
    // exponent too; to Qt 4.6's C locale the first is no white space, the second no sign.
    if (number.isEmpty() || number.front().isSpace() || number.back().isSpace()
        || number.contains(QChar(0x2212))) {
        *converted = false;
        return 0.0;
    }
    return number.toDouble(converted);
}

// The frame column: [-]digits, at most nine of them, cannot overflow; the rest goes to Qt.
int qtToInt(const QString& text, bool* converted)
{
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    const qsizetype firstDigit = size > 0 && chars[0] == u'-' ? 1 : 0;
    if (size > firstDigit && size - firstDigit <= 9) {
        int value = 0;
        qsizetype i = firstDigit;
        while (i < size && chars[i] >= u'0' && chars[i] <= u'9')
            value = value * 10 + (chars[i++].unicode() - u'0');
        if (i == size) {
            *converted = true;
            return firstDigit ? -value : value;
        }
    }
    return numberPart(text).toInt(converted, 10);
}

uint qtToUInt(const QString& text, bool* converted)
{
    return numberPart(text).toUInt(converted, 10);
}

} // namespace

float toFloat(const QString& text, bool* ok)
{
    // Qt 6's own toFloat fails with infinity out of range and fails underflow;
    // we want 0 for the first and the rounded value for the second.
    bool converted = false;
    const double value = qtToDouble(text, &converted);
    if (!converted || value > FLT_MAX || value < -FLT_MAX) {
        report(ok, false);
        return 0.0f;
    }
    report(ok, true);
    return static_cast<float>(value);
}

double toDouble(const QString& text, bool* ok)
{
    // Qt 6 hands back infinity on overflow.
    bool converted = false;
    const double value = qtToDouble(text, &converted);
    report(ok, converted);
    return converted ? value : 0.0;
}

int32_t toInt(const QString& text, bool* ok)
{
    bool converted = false;
    const int value = qtToInt(text, &converted);
    report(ok, converted);
    return converted ? value : 0;
}

uint32_t toUInt(const QString& text, bool* ok)
{
    bool converted = false;
    const uint value = qtToUInt(text, &converted);
    report(ok, converted);
    return converted ? value : 0u;
}

int32_t truncateToInt32(float value)
{
    // -2^31 is exact in float and no float lies strictly between -2^31 - 1 and -2^31,
    // so this range is exactly the floats whose truncation fits. NaN fails both tests.
    if (value >= -2147483648.0f && value < 2147483648.0f)
        return static_cast<int32_t>(value);
    return std::numeric_limits<int32_t>::min();
}

} // namespace PluginUtil
