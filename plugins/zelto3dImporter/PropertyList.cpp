// Where there are no Windows resources, the host finds the property list in this
// section of the library file. "used" keeps it although no code refers to it.

#include "plugins/zelto3dImporter/PropertyList.h"

// AddressSanitizer would pad the section with a red zone; the host reads it whole.
#if defined(__clang__)
#define ZELTO_NO_RED_ZONE __attribute__((no_sanitize("address")))
#else
#define ZELTO_NO_RED_ZONE
#endif

namespace {

__attribute__((section(".pipl"), used)) ZELTO_NO_RED_ZONE
const Importer::PropertyList::Bytes embeddedPropertyList = Importer::PropertyList::bytes;

} // namespace
