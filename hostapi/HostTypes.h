/* Our own declarations of the compositing host's plug-in interface: the values,
 * records, hooks and basic suite that the plug-in and the simulated host share.
 * Plain C so that both sides compile it the same way. */
#ifndef HOSTAPI_HOSTTYPES_H
#define HOSTAPI_HOSTTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HOSTAPI_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define HOSTAPI_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Every suite function, hook and entry point returns one; 0 is success. */
typedef int32_t HostErr;
#define HOST_ERR_NONE 0

typedef int32_t HostPluginId;
typedef int32_t HostCommand;
typedef uint8_t HostBool;
typedef int16_t HostItemType;
#define HOST_ITEM_TYPE_COMP 2

/* Handles are distinct incomplete types, so one can't be passed for another. */
typedef struct HostComp_* HostCompH;
typedef struct HostLayer_* HostLayerH;
typedef struct HostItem_* HostItemH;
typedef struct HostStream_* HostStreamH;
typedef struct HostGlobalRefcon_* HostGlobalRefcon;
typedef struct HostHookRefcon_* HostHookRefcon;

/* value / scale seconds */
typedef struct HostTime {
    int32_t value;
    uint32_t scale;
} HostTime;

typedef struct HostRatio {
    int32_t num;
    uint32_t den;
} HostRatio;

typedef struct HostPoint {
    double x;
    double y;
} HostPoint;

/* A one-dimensional stream uses value[0]; a spatial one x, y, z. */
typedef struct HostStreamValue {
    HostStreamH stream;
    double value[3];
} HostStreamValue;

/* Layer flags */
#define HOST_LAYER_FLAG_AUTO_ORIENT_ROTATION 0x100
#define HOST_LAYER_FLAG_LAYER_IS_3D 0x800
#define HOST_LAYER_FLAG_AUTO_ORIENT_TOWARDS_POI 0x2000

/* Layer streams */
#define HOST_STREAM_ANCHORPOINT 0
#define HOST_STREAM_POSITION 1
#define HOST_STREAM_SCALE 2
#define HOST_STREAM_ROTATION 3
#define HOST_STREAM_ROTATE_X 8
#define HOST_STREAM_ROTATE_Y 9
#define HOST_STREAM_ZOOM 11
#define HOST_STREAM_FOCUS_DISTANCE 13

/* Time modes */
#define HOST_TIME_MODE_LAYER 0
#define HOST_TIME_MODE_COMP 1

#define HOST_FILM_SIZE_UNITS_HORIZONTAL 1

#define HOST_MENU_EDIT 3
#define HOST_MENU_INSERT_AT_BOTTOM (-1)
/* Registered for command 0, a command hook sees every command. */
#define HOST_COMMAND_ALL 0
/* Runs the hook before the host's own handling. */
#define HOST_HOOK_PRIORITY_BEFORE_HOST 1

/* Hooks the host calls on its main thread. */
typedef HostErr (*HostCommandHook)(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon, HostCommand command,
                                   int32_t hookPriority, HostBool alreadyHandled, HostBool* handled);
typedef HostErr (*HostUpdateMenuHook)(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon,
                                      int32_t activeWindowType);
typedef HostErr (*HostDeathHook)(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon);

/* Handed to the entry point; suites are acquired and released through it by name and version. */
typedef struct HostBasicSuite {
    /* 0 */ HostErr (*acquireSuite)(const char* name, int32_t version, const void** suite);
    /* 1 */ HostErr (*releaseSuite)(const char* name, int32_t version);
} HostBasicSuite;

/* The plug-in's entry points, as the host finds them by name. */
typedef HostErr (*HostEntryPoint64)(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                                    HostPluginId pluginId, HostGlobalRefcon* globalRefcon);
typedef HostErr (*HostEntryPoint)(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                                  const void* unused1, const void* unused2, HostPluginId pluginId,
                                  HostGlobalRefcon* globalRefcon);

#ifdef __cplusplus
}
#endif

#endif
