/*
 * Reads a plug-in library's property list in two steps: readElfSection copies one named section
 * out of an ELF file through libelf, and the caller hands those bytes to parsePropertyList, which
 * decodes the vendor "8BIM" properties. The two share no state. Every fault throws
 * PluginFileError, and ElfHandle releases the libelf descriptor on each path out of
 * readElfSection.
 */
#include "hostsim/program/PluginFile.h"

#include "hostsim/program/FileDescriptor.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>

#include <cerrno>
#include <cstring>

namespace HostSim {

const char* const propertyListSection = ".pipl";

namespace {

// Calls elf_end once when readElfSection leaves, whether by return or by throw; copying is deleted
// so it cannot run twice on one descriptor.
class ElfHandle {
public:
    explicit ElfHandle(Elf* elf) : elf(elf) {}
    ~ElfHandle() { elf_end(elf); }
    ElfHandle(const ElfHandle&) = delete;
    ElfHandle& operator=(const ElfHandle&) = delete;
    Elf* get() const { return elf; }

private:
    Elf* elf;
};

// Codes are stored as little-endian numbers whose big-endian bytes are the characters.
std::string readCode(const std::uint8_t* at)
{
    // Reverses the four stored bytes: 'd','n','i','k' in the file give "kind".
    return std::string{static_cast<char>(at[3]), static_cast<char>(at[2]), static_cast<char>(at[1]),
                       static_cast<char>(at[0])};
}

std::int32_t readInt32(const std::uint8_t* at)
{
    // Least significant byte first, so 10 00 00 00 gives 16; a last byte of 0x80 or more gives a
    // negative number.
    const std::uint32_t bits = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                               std::uint32_t(at[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::vector<std::uint8_t> readElfSection(const std::string& path, const std::string& sectionName)
{
    if (elf_version(EV_CURRENT) == EV_NONE)
        throw PluginFileError(std::string("libelf is out of date: ") + elf_errmsg(-1));

    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw PluginFileError("cannot open " + path + ": " + std::strerror(errno));

    // Declared after file, so elf_end runs before the descriptor object is destroyed.
    ElfHandle elf(elf_begin(file.get(), ELF_C_READ, nullptr));
    if (!elf.get() || elf_kind(elf.get()) != ELF_K_ELF)
        throw PluginFileError(path + " is not an ELF file");

    std::size_t namesIndex = 0;
    if (elf_getshdrstrndx(elf.get(), &namesIndex) != 0)
        throw PluginFileError(path + ": cannot read the section names: " + elf_errmsg(-1));

    // Starting from nullptr passes over the null section 0. Only the first section with the wanted
    // name is looked at.
    for (Elf_Scn* section = elf_nextscn(elf.get(), nullptr); section; section = elf_nextscn(elf.get(), section)) {
        GElf_Shdr header;
        if (!gelf_getshdr(section, &header))
            throw PluginFileError(path + ": cannot read a section header: " + elf_errmsg(-1));
        const char* name = elf_strptr(elf.get(), namesIndex, header.sh_name);
        if (!name || sectionName != name)
            continue;
        // A section of this type has no bytes in the file, so breaking leads to the no-section
        // error.
        if (header.sh_type == SHT_NOBITS)
            break;
        std::vector<std::uint8_t> bytes;
        // Data pieces are joined in order, and a piece without a buffer adds nothing; a section of
        // size zero returns an empty vector.
        for (Elf_Data* data = elf_getdata(section, nullptr); data; data = elf_getdata(section, data)) {
            const auto* begin = static_cast<const std::uint8_t*>(data->d_buf);
            if (begin)
                bytes.insert(bytes.end(), begin, begin + data->d_size);
        }
        return bytes;
    }
    throw PluginFileError(path + " has no " + sectionName + " section");
}

PluginProperties parsePropertyList(const std::vector<std::uint8_t>& bytes)
{
    // List header: 10 bytes, with the property count at bytes 6 to 9. Property header: vendor
    // code, key code, four unread bytes, then the data length at bytes 12 to 15.
    constexpr std::size_t listHeaderSize = 10;
    constexpr std::size_t propertyHeaderSize = 16;

    if (bytes.size() < listHeaderSize)
        throw PluginFileError("the property list is shorter than its header");
    const std::int32_t count = readInt32(bytes.data() + 6);
    if (count < 0)
        throw PluginFileError("the property list has a negative property count");

    PluginProperties properties;
    bool hasKind = false;
    bool hasEntry = false;
    std::size_t offset = listHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
        // offset never passes bytes.size(), because it only advances by lengths checked against
        // what remains, so these subtractions cannot wrap.
        if (bytes.size() - offset < propertyHeaderSize)
            throw PluginFileError("the property list ends inside property " + std::to_string(i));
        const std::uint8_t* at = bytes.data() + offset;
        const std::string vendor = readCode(at);
        const std::string key = readCode(at + 4);
        const std::int32_t length = readInt32(at + 12);
        // One property of length 8 moves offset from 10 to 34, so the list then needs at least 34
        // bytes.
        if (length < 0 || length % 4 != 0 || bytes.size() - offset - propertyHeaderSize < std::size_t(length))
            throw PluginFileError("property " + std::to_string(i) + " of the property list has a bad data length");
        const std::uint8_t* data = at + propertyHeaderSize;
        offset += propertyHeaderSize + std::size_t(length);

        // Other vendors' properties are skipped only after offset has moved past them. A repeated
        // key overwrites the earlier value.
        if (vendor != "8BIM")
            continue;
        if (key == "kind" && length >= 4) {
            properties.kind = readCode(data);
            hasKind = true;
        } else if (key == "name" && length >= 1 && std::size_t(data[0]) < std::size_t(length)) {
            properties.name.assign(reinterpret_cast<const char*>(data + 1), data[0]);
        } else if (key == "8664") {
            // The search stays within the data length, so a length of 0 finds no null and throws.
            const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, std::size_t(length)));
            if (!end || end == data)
                throw PluginFileError("the 64-bit entry name in the property list is empty or unterminated");
            properties.entryPoint64.assign(reinterpret_cast<const char*>(data), std::size_t(end - data));
            hasEntry = true;
        }
    }
    // A count of zero ends here. Bytes after the counted properties are never read.
    if (!hasKind)
        throw PluginFileError("the property list gives no plug-in kind");
    if (!hasEntry)
        throw PluginFileError("the property list names no 64-bit entry point");
    return properties;
}

} // namespace HostSim
