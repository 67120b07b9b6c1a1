// The number conversions that read the clipboard text's fields against the general
// conversions of Qt they stand for: the fast ways for plain decimals and short integers
// must give the same value, bit for bit, and the same success. Where Qt 6 reads a text
// otherwise than Qt 4.6's C locale did, Qt 6 is given the text as Qt 4.6 read it.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"

#include "pluginutil/TextConversions.h"

#include <QString>
#include <QStringList>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace FuzzBodies {
namespace {

template <typename T>
bool sameBits(T a, T b)
{
    // NaNs compare by their being NaN; every other value by its bits, so -0 is not 0.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// QChar::isSpace of Qt 4.6: tab to carriage return, and the Unicode 5.0 separators.
bool qt46Space(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20: case 0xa0: case 0x1680: case 0x180e:
    case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200a;
    }
}

// The same number for Qt 6: the white space around it as Qt 4.6 skipped it becomes blanks,
// which Qt 6 skips around every number, and the two characters that Qt 6 alone reads as
// part of a number, U+0085 as white space and U+2212 as a minus sign, become a letter.
QString asQt46ReadIt(const QString& text)
{
    QString result = text;
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && qt46Space(result[begin].unicode()))
        result[begin++] = u' ';
    while (end > begin && qt46Space(result[end - 1].unicode()))
        result[--end] = u' ';
    for (QChar& c : result) {
        if (c == QChar(0x85) || c == QChar(0x2212))
            c = u'x';
    }
    return result;
}

std::string checkOne(const QString& text)
{
    const QString qtText = asQt46ReadIt(text);
    bool qtOk = false;
    const double qtDouble = qtText.toDouble(&qtOk);
    bool ok = false;
    const double value = PluginUtil::toDouble(text, &ok);
    if (ok != qtOk || !sameBits(value, qtOk ? qtDouble : 0.0))
        return "toDouble of " + describe(text) + " differs from QString::toDouble as Qt 4.6 read it";

    // Beyond the float range fails; anything else is the double rounded to float.
    const bool floatOk = qtOk && !(qtDouble > FLT_MAX || qtDouble < -FLT_MAX);
    const float floatValue = PluginUtil::toFloat(text, &ok);
    if (ok != floatOk || !sameBits(floatValue, floatOk ? static_cast<float>(qtDouble) : 0.0f))
        return "toFloat of " + describe(text) + " differs from QString::toDouble rounded to float";

    const int qtInt = qtText.toInt(&qtOk, 10);
    const int32_t intValue = PluginUtil::toInt(text, &ok);
    if (ok != qtOk || intValue != (qtOk ? qtInt : 0))
        return "toInt of " + describe(text) + " differs from QString::toInt";

    const uint qtUInt = qtText.toUInt(&qtOk, 10);
    const uint32_t uintValue = PluginUtil::toUInt(text, &ok);
    if (ok != qtOk || uintValue != (qtOk ? qtUInt : 0u))
        return "toUInt of " + describe(text) + " differs from QString::toUInt";

    // Without a flag the result is the same.
    if (!sameBits(PluginUtil::toDouble(text), value) || !sameBits(PluginUtil::toFloat(text), floatValue)
        || PluginUtil::toInt(text) != intValue || PluginUtil::toUInt(text) != uintValue)
        return "a conversion of " + describe(text) + " differs without its success flag";

    const float truncated = floatValue;
    const int32_t expected = truncated >= -2147483648.0f && truncated < 2147483648.0f
                                 ? static_cast<int32_t>(std::trunc(truncated))
                                 : INT32_MIN;
    if (PluginUtil::truncateToInt32(truncated) != expected)
        return "truncateToInt32 of toFloat(" + describe(text) + ") is not the truncation";
    return {};
}

} // namespace

std::string textConversions(const uint8_t* data, size_t size)
{
    // Each tab-separated field, as the readers see them, and the whole text.
    const QString text = textFromBytes(data, size);
    for (const QString& field : text.split(QLatin1Char('\t'))) {
        const std::string problem = checkOne(field);
        if (!problem.empty())
            return problem;
    }
    return text.contains(QLatin1Char('\t')) ? checkOne(text) : std::string();
}

} // namespace FuzzBodies
