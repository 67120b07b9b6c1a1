#ifndef HOSTSIM_PROGRAM_PLUGINFILE_H
#define HOSTSIM_PROGRAM_PLUGINFILE_H

// What the host reads from a plug-in library before loading it: the property list,
// which says what kind of plug-in the file holds and names its 64-bit entry.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace HostSim {

// The library can't be used; the message is one line naming the file.
class PluginFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the property list lives in a library built for this system.
extern const char* const propertyListSection;

// The bytes of the named section of an ELF file. Throws PluginFileError when the
// file can't be read, is no ELF file, or has no such section with contents.
std::vector<std::uint8_t> readElfSection(const std::string& path, const std::string& sectionName);

struct PluginProperties {
    std::string kind;         // "AEgx" for a general plug-in
    std::string name;         // empty when the list gives none
    std::string entryPoint64; // the function the host calls
};

// Reads the list's vendor "8BIM" properties. Throws PluginFileError when the list
// is cut short, has no kind or no 64-bit entry name; `what` names the fault only.
PluginProperties parsePropertyList(const std::vector<std::uint8_t>& bytes);

} // namespace HostSim

#endif
