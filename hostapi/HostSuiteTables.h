/* The function tables of the suites the plug-in calls. A table's member at
 * position N is the host's function N; positions the plug-in never calls are
 * typed placeholders. */
#ifndef HOSTAPI_HOSTSUITETABLES_H
#define HOSTAPI_HOSTSUITETABLES_H

#include "hostapi/HostTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every slot, placeholder or real, has the size of this pointer, so the member at position N lies
   N pointers from the start of its table. */
typedef HostErr (*HostUnusedFn)(void);

/* Declares count placeholders in an array named unused followed by first, the position of the
   first of them: HOST_UNUSED(4, 11) fills positions 4 to 14, so the next member sits at 15. */
#define HOST_UNUSED(first, count) HostUnusedFn unused##first[count]
/* Fails the build when a member is not at its position, for instance when a placeholder count is
   off by one; the message names table and member. */
#define HOST_PIN_POSITION(table, member, position) \
    HOSTAPI_STATIC_ASSERT(offsetof(table, member) == (position) * sizeof(HostUnusedFn), #table "." #member)

/* The suites nobody calls: the simulated host hands out a table of this shape whose functions all fail. */
#define HOST_UNUSED_SUITE_SIZE 64
/* Its 64 slots reach past the highest position pinned below, which is 31. */
typedef struct HostUnusedSuite {
    HostUnusedFn functions[HOST_UNUSED_SUITE_SIZE];
} HostUnusedSuite;

/* Three placeholders put getNewLayerStream at 3, and 11 more after it put setStreamValue at 4 + 11
   = 15. */
typedef struct HostStreamSuite8 {
    HOST_UNUSED(0, 3);
    HostErr (*getNewLayerStream)(HostPluginId pluginId, HostLayerH layer, int32_t streamIndex, HostStreamH* stream);
    HOST_UNUSED(4, 11);
    HostErr (*setStreamValue)(HostPluginId pluginId, HostStreamH stream, HostStreamValue* value);
} HostStreamSuite8;
HOST_PIN_POSITION(HostStreamSuite8, getNewLayerStream, 3);
HOST_PIN_POSITION(HostStreamSuite8, setStreamValue, 15);

/* 17 placeholders, createCameraInComp at 17, then 13 more from 18 to 30, leaving
   getMostRecentlyUsedComp at 31. */
typedef struct HostCompSuite14 {
    HOST_UNUSED(0, 17);
    HostErr (*createCameraInComp)(const char* name, HostPoint center, HostCompH comp, HostLayerH* cameraLayer);
    HOST_UNUSED(18, 13);
    HostErr (*getMostRecentlyUsedComp)(HostCompH* comp);
} HostCompSuite14;
HOST_PIN_POSITION(HostCompSuite14, createCameraInComp, 17);
HOST_PIN_POSITION(HostCompSuite14, getMostRecentlyUsedComp, 31);

/* A separate version of the comp suite, with only position 25 declared; the null's name goes as
   UTF-16 units. */
typedef struct HostCompSuite15 {
    HOST_UNUSED(0, 25);
    HostErr (*createNullInComp)(const uint16_t* utf16Name, HostCompH comp, const HostTime* duration,
                                HostLayerH* nullLayer);
} HostCompSuite15;
HOST_PIN_POSITION(HostCompSuite15, createNullInComp, 25);

/* insertKeyframe at 2, two placeholders, then setKeyframeValue at 3 + 2 = 5. */
typedef struct HostKeyframeSuite3 {
    HOST_UNUSED(0, 2);
    HostErr (*insertKeyframe)(HostStreamH stream, int32_t timeMode, const HostTime* time, int32_t* keyIndex);
    HOST_UNUSED(3, 2);
    HostErr (*setKeyframeValue)(HostStreamH stream, int32_t keyIndex, const HostStreamValue* value);
} HostKeyframeSuite3;
HOST_PIN_POSITION(HostKeyframeSuite3, insertKeyframe, 2);
HOST_PIN_POSITION(HostKeyframeSuite3, setKeyframeValue, 5);

typedef struct HostCameraSuite2 {
    HOST_UNUSED(0, 4);
    HostErr (*setCameraFilmSize)(HostLayerH cameraLayer, int32_t units, const double* filmSize);
} HostCameraSuite2;
HOST_PIN_POSITION(HostCameraSuite2, setCameraFilmSize, 4);

/* No placeholders: the three functions take positions 0 to 2 in the order declared here. */
typedef struct HostRegisterSuite6 {
    HostErr (*registerCommandHook)(HostPluginId pluginId, int32_t hookPriority, HostCommand command,
                                   HostCommandHook hook, HostHookRefcon refcon);
    HostErr (*registerUpdateMenuHook)(HostPluginId pluginId, HostUpdateMenuHook hook, HostHookRefcon refcon);
    HostErr (*registerDeathHook)(HostPluginId pluginId, HostDeathHook hook, HostHookRefcon refcon);
} HostRegisterSuite6;
HOST_PIN_POSITION(HostRegisterSuite6, registerCommandHook, 0);
HOST_PIN_POSITION(HostRegisterSuite6, registerUpdateMenuHook, 1);
HOST_PIN_POSITION(HostRegisterSuite6, registerDeathHook, 2);

/* Seven placeholders put getMemStats at 7. */
typedef struct HostMemorySuite1 {
    HOST_UNUSED(0, 7);
    HostErr (*getMemStats)(HostPluginId pluginId, int32_t* allocationCount, int32_t* totalSize);
} HostMemorySuite1;
HOST_PIN_POSITION(HostMemorySuite1, getMemStats, 7);

/* getActiveItem at 2, getItemType at 3 + 2 = 5, getItemPixelAspectRatio at 6 + 11 = 17. */
typedef struct HostItemSuite10 {
    HOST_UNUSED(0, 2);
    HostErr (*getActiveItem)(HostItemH* item);
    HOST_UNUSED(3, 2);
    HostErr (*getItemType)(HostItemH item, HostItemType* type);
    HOST_UNUSED(6, 11);
    HostErr (*getItemPixelAspectRatio)(HostItemH item, HostRatio* ratio);
} HostItemSuite10;
HOST_PIN_POSITION(HostItemSuite10, getActiveItem, 2);
HOST_PIN_POSITION(HostItemSuite10, getItemType, 5);
HOST_PIN_POSITION(HostItemSuite10, getItemPixelAspectRatio, 17);

/* The first two functions need no placeholders; positions 2 and 3 are skipped, and enable, disable
   and check mark follow at 4 to 6. */
typedef struct HostCommandSuite1 {
    HostErr (*getUniqueCommand)(HostCommand* command);
    HostErr (*insertMenuCommand)(HostCommand command, const char* text, int32_t menuId, int32_t position);
    HOST_UNUSED(2, 2);
    HostErr (*enableCommand)(HostCommand command);
    HostErr (*disableCommand)(HostCommand command);
    HostErr (*checkMarkMenuCommand)(HostCommand command, HostBool checked);
} HostCommandSuite1;
HOST_PIN_POSITION(HostCommandSuite1, getUniqueCommand, 0);
HOST_PIN_POSITION(HostCommandSuite1, insertMenuCommand, 1);
HOST_PIN_POSITION(HostCommandSuite1, enableCommand, 4);
HOST_PIN_POSITION(HostCommandSuite1, disableCommand, 5);
HOST_PIN_POSITION(HostCommandSuite1, checkMarkMenuCommand, 6);

/* Only position 0 is declared, so this table is one pointer long. */
typedef struct HostUtilitySuite7 {
    HostErr (*reportInfo)(HostPluginId pluginId, const char* text);
} HostUtilitySuite7;
HOST_PIN_POSITION(HostUtilitySuite7, reportInfo, 0);

/* formatPrint returns int rather than HostErr, yet takes slot 15 like any other pointer. */
typedef struct HostAnsiSuite1 {
    HOST_UNUSED(0, 15);
    /* C printf rules, into the caller's buffer */
    int (*formatPrint)(char* buffer, const char* format, ...);
} HostAnsiSuite1;
HOST_PIN_POSITION(HostAnsiSuite1, formatPrint, 15);

/* Eleven placeholders, setLayerFlag at 11, then 12 and 13 skipped so getLayerCurrentTime sits at
   14. */
typedef struct HostLayerSuite11 {
    HOST_UNUSED(0, 11);
    HostErr (*setLayerFlag)(HostLayerH layer, int32_t flag, HostBool value);
    HOST_UNUSED(12, 2);
    HostErr (*getLayerCurrentTime)(HostLayerH layer, int32_t timeMode, HostTime* time);
} HostLayerSuite11;
HOST_PIN_POSITION(HostLayerSuite11, setLayerFlag, 11);
HOST_PIN_POSITION(HostLayerSuite11, getLayerCurrentTime, 14);

#undef HOST_UNUSED
#undef HOST_PIN_POSITION

#ifdef __cplusplus
}
#endif

#endif
