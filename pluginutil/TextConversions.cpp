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

double qtToDouble(const QString& text, bool* converted)
{
    double value = 0.0;
    if (plainDecimal(text, value)) {
        *converted = true;
        return value;
    }
    return text.toDouble(converted);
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
    return text.toInt(converted, 10);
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
    const uint value = text.toUInt(&converted, 10);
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
