#ifndef IMPORTER_ENTRYPOINTS_H
#define IMPORTER_ENTRYPOINTS_H

// The plug-in's only exports. The host finds EntryPointFunc64 by the name in the
// property list and calls it once at start-up, on its main thread.

#include "hostapi/HostTypes.h"

#if defined(_WIN32)
#define ZELTO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ZELTO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

namespace Importer {

// What either entry returns when anything was thrown on the way (a refused suite,
// an exhausted allocation); distinct from the registry's hook code.
constexpr HostErr entryPointFailure = 1001;

} // namespace Importer

extern "C" {

// Writes "EntryPointFunc64() invoked" on standard output and forwards to
// EntryPointFunc with its two unread pointers null.
ZELTO_PLUGIN_EXPORT HostErr EntryPointFunc64(const HostBasicSuite* basicSuite, int32_t majorVersion,
                                             int32_t minorVersion, HostPluginId pluginId,
                                             HostGlobalRefcon* globalRefcon);

// Writes "EntryPointFunc() invoked", sets up the registry and adds "Paste zelto
// camera" at the bottom of the Edit menu, on every call. Returns 0 when this call
// set the registry up, 1 when it already was, Importer::entryPointFailure when
// anything failed; what was registered before a failure stays. The global
// reference value is never read or written through.
ZELTO_PLUGIN_EXPORT HostErr EntryPointFunc(const HostBasicSuite* basicSuite, int32_t majorVersion,
                                           int32_t minorVersion, const void* unused1, const void* unused2,
                                           HostPluginId pluginId, HostGlobalRefcon* globalRefcon);
}

#endif
