#ifndef CLIPBOARD_CONVERSIONLENGTH_H
#define CLIPBOARD_CONVERSIONLENGTH_H

#include <climits>
#include <cstddef>

namespace Clipboard {

// A count of UTF-16 units as the signed 32-bit length that the string conversion
// takes, where a negative length would mean "up to the null unit": a count beyond
// the range clamps rather than wrapping past the bound it came from.
inline int conversionLength(std::size_t unitCount)
{
    return unitCount > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(unitCount);
}

} // namespace Clipboard

#endif
