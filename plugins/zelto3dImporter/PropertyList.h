#ifndef IMPORTER_PROPERTYLIST_H
#define IMPORTER_PROPERTYLIST_H

// The plug-in's property list: what the host reads from the library file before
// loading it (kind, name, category, version, the 64-bit entry's name).
//
// The bytes are built here at compile time from the table below, and this is
// their only source: the ELF section on Linux (PropertyList.cpp) and the
// resource script for Windows (PropertyListRc.cpp) both take them from here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace Importer {
namespace PropertyList {

enum class DataKind {
    FourCharCode, // stored like the codes, characters reversed
    PascalString, // a length byte, then the characters
    Int32,
    CString,      // the characters and a terminating zero
};

struct Property {
    std::string_view key; // four characters, as written by hand
    DataKind kind;
    std::string_view text;
    std::int32_t number;
};

constexpr std::string_view vendor = "8BIM";
constexpr std::string_view entryPoint64 = "EntryPointFunc64";

constexpr Property properties[] = {
    {"kind", DataKind::FourCharCode, "AEgx", 0},
    {"name", DataKind::PascalString, "Zelto3DImporter", 0},
    {"catg", DataKind::PascalString, "General Plugin", 0},
    {"vers", DataKind::Int32, {}, 65536},
    {"8664", DataKind::CString, entryPoint64, 0},
};

constexpr std::int16_t leadingWord = 1;
constexpr std::int32_t listVersion = 0;
constexpr std::int32_t propertyId = 0;

constexpr std::size_t unpaddedDataLength(const Property& property)
{
    switch (property.kind) {
    case DataKind::FourCharCode:
    case DataKind::Int32:
        return 4;
    case DataKind::PascalString:
        return 1 + property.text.size();
    case DataKind::CString:
        return property.text.size() + 1;
    }
    return 0;
}

// The host reads data lengths as multiples of 4; zero bytes fill the gap.
constexpr std::size_t dataLength(const Property& property)
{
    return (unpaddedDataLength(property) + 3) / 4 * 4;
}

constexpr std::size_t byteCount()
{
    std::size_t count = 2 + 4 + 4;
    for (const Property& property : properties)
        count += 16 + dataLength(property);
    return count;
}

using Bytes = std::array<std::uint8_t, byteCount()>;

namespace Detail {

struct Writer {
    Bytes bytes{};
    std::size_t offset = 0;

    constexpr void byte(std::uint8_t value) { bytes[offset++] = value; }
    constexpr void int16(std::int16_t value)
    {
        const auto bits = static_cast<std::uint16_t>(value);
        byte(static_cast<std::uint8_t>(bits & 0xff));
        byte(static_cast<std::uint8_t>(bits >> 8));
    }
    constexpr void int32(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<std::uint8_t>((bits >> shift) & 0xff));
    }
    // A code is the little-endian number whose big-endian bytes are its characters.
    constexpr void code(std::string_view characters)
    {
        for (std::size_t i = 4; i > 0; --i)
            byte(static_cast<std::uint8_t>(characters[i - 1]));
    }
    constexpr void text(std::string_view characters)
    {
        for (char c : characters)
            byte(static_cast<std::uint8_t>(c));
    }
};

constexpr bool isCode(std::string_view characters) { return characters.size() == 4; }

constexpr bool tableIsWellFormed()
{
    if (!isCode(vendor))
        return false;
    for (const Property& property : properties) {
        if (!isCode(property.key))
            return false;
        if (property.kind == DataKind::FourCharCode && !isCode(property.text))
            return false;
        if (property.kind == DataKind::PascalString && property.text.size() > 255)
            return false;
    }
    return true;
}

constexpr Bytes build()
{
    Writer out;
    out.int16(leadingWord);
    out.int32(listVersion);
    out.int32(static_cast<std::int32_t>(std::size(properties)));
    for (const Property& property : properties) {
        out.code(vendor);
        out.code(property.key);
        out.int32(propertyId);
        out.int32(static_cast<std::int32_t>(dataLength(property)));
        const std::size_t dataEnd = out.offset + dataLength(property);
        switch (property.kind) {
        case DataKind::FourCharCode:
            out.code(property.text);
            break;
        case DataKind::PascalString:
            out.byte(static_cast<std::uint8_t>(property.text.size()));
            out.text(property.text);
            break;
        case DataKind::Int32:
            out.int32(property.number);
            break;
        case DataKind::CString:
            out.text(property.text);
            out.byte(0);
            break;
        }
        while (out.offset < dataEnd)
            out.byte(0);
    }
    return out.bytes;
}

} // namespace Detail

static_assert(Detail::tableIsWellFormed(), "property codes are four characters, Pascal strings at most 255");

// The whole list, as the host reads it.
inline constexpr Bytes bytes = Detail::build();

} // namespace PropertyList
} // namespace Importer

#endif
