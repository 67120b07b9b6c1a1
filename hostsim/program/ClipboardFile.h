#ifndef HOSTSIM_PROGRAM_CLIPBOARDFILE_H
#define HOSTSIM_PROGRAM_CLIPBOARDFILE_H

// The text hostsim puts on the clipboard: a file or standard input read as UTF-8 and
// handed over as UTF-16 units, unchanged.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace HostSim {

// The clipboard reader narrows the text's length to a signed 32-bit count, so no
// longer text can reach the plug-in whole.
constexpr std::int64_t clipboardUnitLimit = 2147483647;

// The text can't go on the clipboard; the message is one line naming the source.
class ClipboardFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClipboardFile {
    std::u16string text;               // a byte-order mark and every line end kept as they are
    std::vector<std::string> warnings; // one line each, for standard error
};

// Reads `fd` to its end as UTF-8 text; `what` names it in messages ("standard input",
// "clipboard file NAME"). The text is read in pieces of at most `chunkSize` bytes and
// never beyond the character that makes it longer than `maxUnits` UTF-16 units: then
// ClipboardFileError, as for a read error or bytes that are not UTF-8 (saying where,
// and naming UTF-16 when the bytes look like it).
//
// A NUL character is kept, but the plug-in's reader stops at it: a warning says where.
ClipboardFile readClipboardFile(int fd, const std::string& what, std::int64_t maxUnits = clipboardUnitLimit,
                                std::size_t chunkSize = std::size_t(1) << 20);

} // namespace HostSim

#endif
