#ifndef PLUGINUTIL_TEXTCONVERSIONS_H
#define PLUGINUTIL_TEXTCONVERSIONS_H

#include <QString>

#include <cstdint>

namespace PluginUtil {

// Number conversions of clipboard text with the results the import relies on,
// whatever the installed Qt happens to return. Each gives 0 and sets *ok to
// false (when ok is given) on failure. White space around the number is allowed,
// Unicode white space included, for integers too: ASCII white space, U+00A0,
// U+1680, U+180E, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000
// (not U+0085). Only ASCII '-' is a minus sign; U+2212 makes no number.

// Single precision through double precision. A number beyond the float range
// (infinities included) fails; one too small to be told from 0 gives 0 and
// succeeds; "nan" converts.
float toFloat(const QString& text, bool* ok = nullptr);

double toDouble(const QString& text, bool* ok = nullptr);

// Base 10 only.
int32_t toInt(const QString& text, bool* ok = nullptr);
uint32_t toUInt(const QString& text, bool* ok = nullptr);

// Truncation toward zero; NaN and values whose truncation leaves the signed
// 32-bit range give -2147483648 (the value x86 gives) without undefined behaviour.
int32_t truncateToInt32(float value);

} // namespace PluginUtil

#endif
