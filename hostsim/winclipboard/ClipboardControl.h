#ifndef HOSTSIM_WINCLIPBOARD_CLIPBOARDCONTROL_H
#define HOSTSIM_WINCLIPBOARD_CLIPBOARDCONTROL_H

// The other side of the stand-in clipboard: the simulated host and tests put text on
// it as another application would, choose which calls fail, and check afterwards
// that the reader gave the clipboard and its memory back. One thread, like the host.

#include "hostsim/winclipboard/WinClipboardApi.h"

#include <string>
#include <string_view>
#include <vector>

namespace WinClipboardSim {

// Calls made, whether they succeeded or not.
struct Counters {
    int opens = 0;
    int closes = 0;
    int locks = 0;
    int unlocks = 0;
};

// Puts these units on the clipboard as Unicode text, exactly as given (unpaired
// surrogates and null units included), followed by a terminating null unit. The
// clipboard owns the copy; the memory of the text it replaces is overwritten before
// it is freed, so a reader that kept a pointer to it shows up.
WINCLIPBOARD_API void setUnicodeText(std::u16string_view units);
WINCLIPBOARD_API void setNoText();

// While held by another window, OpenClipboard fails; the data stays readable.
WINCLIPBOARD_API void setHeldByAnotherWindow(bool held);
// GetClipboardData returns null although the format is reported available.
WINCLIPBOARD_API void setDataFetchFails(bool fails);
WINCLIPBOARD_API void setLockFails(bool fails);

WINCLIPBOARD_API Counters counters();
// Open by this process (not by "another window").
WINCLIPBOARD_API bool isOpen();
// The text's memory has a non-zero lock count.
WINCLIPBOARD_API bool isLocked();
// The names of the calls made, in order: the OpenClipboard family and "wcsnlen".
WINCLIPBOARD_API std::vector<std::string> calls();

// No text, nothing failing, closed, unlocked, counters and calls cleared.
WINCLIPBOARD_API void reset();

} // namespace WinClipboardSim

#endif
