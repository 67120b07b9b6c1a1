#include "pluginutil/TextConversions.h"

#include <cfloat>
#include <limits>

namespace PluginUtil {

namespace {

void report(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

float toFloat(const QString& text, bool* ok)
{
    // Qt 6's own toFloat fails with infinity out of range and fails underflow;
    // we want 0 for the first and the rounded value for the second.
    bool converted = false;
    const double value = text.toDouble(&converted);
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
    const double value = text.toDouble(&converted);
    report(ok, converted);
    return converted ? value : 0.0;
}

int32_t toInt(const QString& text, bool* ok)
{
    bool converted = false;
    const int value = text.toInt(&converted, 10);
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
