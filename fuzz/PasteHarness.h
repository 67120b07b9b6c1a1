#ifndef FUZZ_PASTEHARNESS_H
#define FUZZ_PASTEHARNESS_H

// One paste through a fresh simulated host and the clipboard stand-in, shared by the paste
// bodies.
//
// The plug-in's registry is process-wide and sets itself up only once, at the first entry
// call. Every later run gets a host of its own all the same: the harness registers the
// same hooks with it, through the register suite, as the set-up did with the first host.
// So each run ends with the death hook and finish() on its own host, and every suite
// acquired in that run must be released by then.

#include "fuzz/FuzzText.h"

#include "hostsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzBodies {

class PasteRun {
public:
    // Puts the text on the clipboard and makes a host with one composition, active and
    // most recently used. The text is UTF-8, or with utf16 its bytes are UTF-16 units as
    // they stand (little-endian; unpaired surrogates and null units included).
    PasteRun(const uint8_t* data, size_t size, bool utf16 = false);
    PasteRun(const PasteRun&) = delete;
    PasteRun& operator=(const PasteRun&) = delete;

    HostSim::Host& host() { return simulatedHost; }

    // Calls EntryPointFunc64; a problem when it failed or did not add exactly our command.
    std::string enter();
    // The update-menu, command and death hooks, then finish().
    void runHooks();

    // No violation, our command handled, no suite held after the death hook.
    std::string checkProtocol() const;
    // Only "ignoring" lines, then one line that says what failed, last, exactly when the
    // command returned non-zero: the command hook's own line for a command that threw, and
    // with strictResult a parse error line exactly when the command returned 1.
    std::string checkStandardError(bool strictResult) const;

    bool trackText = false;  // the clipboard text starts with the camera-track header
    HostErr updateResult = 0;
    HostErr commandResult = 0;
    HostErr deathResult = 0;
    bool handled = false;
    bool ran = false;        // the hooks ran on our command
    HostSim::MenuCommand command; // as the update-menu hook left it

private:
    HostSim::Host simulatedHost;
    CapturedStream out;
    CapturedStream err;
};

// The text (as PasteRun takes it) was imported whole into comp: a complete import.
std::string checkCompletePaste(const uint8_t* data, size_t size, bool utf16, const HostSim::Composition& comp);

} // namespace FuzzBodies

#endif
