// Writes the resource script that puts the property list into the Windows library:
// type "PIPL", id 16001, English (United States). The bytes come from
// PropertyList.h, so the script never needs editing by hand.
//
// Usage: zelto_propertylist_rc OUTPUT.rc

#include "plugins/zelto3dImporter/PropertyList.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

constexpr int resourceId = 16001;
constexpr const char* language = "0x09, 0x01"; // LANG_ENGLISH, SUBLANG_ENGLISH_US: 1033

static_assert(Importer::PropertyList::bytes.size() % 2 == 0,
              "the script gives the data as 16-bit little-endian words");

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zelto_propertylist_rc OUTPUT.rc\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "zelto_propertylist_rc: cannot write " << argv[1] << '\n';
        return 2;
    }

    const auto& bytes = Importer::PropertyList::bytes;
    out << "// Generated from PropertyList.h by zelto_propertylist_rc.\n"
        << "#pragma code_page(1252)\n"
        << resourceId << " PIPL LANGUAGE " << language << "\n"
        << "BEGIN\n";
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (i % 16 == 0)
            out << "    ";
        char word[8];
        std::snprintf(word, sizeof word, "0x%02x%02x", bytes[i + 1], bytes[i]);
        out << word << (i + 2 < bytes.size() ? "," : "") << ((i + 2) % 16 == 0 || i + 2 == bytes.size() ? "\n" : " ");
    }
    out << "END\n";
    out.close();
    if (!out) {
        std::cerr << "zelto_propertylist_rc: cannot write " << argv[1] << '\n';
        return 2;
    }
    return 0;
}
