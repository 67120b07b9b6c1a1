/*
 * Answers the host calls the paste needs through fixed function tables, each entry costing a
 * counter increment and a constant result. `acquireSuite` looks a suite up by exact name and
 * version and fails with 1 and a null table otherwise. Every function shares the file-scope
 * counters `calls` and `nextKeyIndex`, so `resetStub` must run before each paste. `stubCalls` then
 * counts that paste alone; the benchmarks expect at least two calls per keyframe, an insert and a
 * value.
 */
#include "StubHost.h"

#include "hostapi/HostSuiteTables.h"

#include <cstdint>
#include <cstring>

namespace Bench {

namespace {

// Counted by every table function; `acquireSuite` and `releaseSuite` do not count.
long long calls = 0;
// Indices run 0, 1, 2, … across all streams until the next `resetStub`.
int32_t nextKeyIndex = 0;

// Turns an integer into an opaque handle type; the stub only hands these back and never
// dereferences them.
template <typename Handle>
Handle fakeHandle(std::uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}

HostErr getNewLayerStream(HostPluginId, HostLayerH, int32_t streamIndex, HostStreamH* stream)
{
    ++calls;
    *stream = fakeHandle<HostStreamH>(0x1000 + static_cast<std::uintptr_t>(streamIndex));
    return HOST_ERR_NONE;
}

HostErr setStreamValue(HostPluginId, HostStreamH, HostStreamValue*)
{
    ++calls;
    return HOST_ERR_NONE;
}

HostErr createCameraInComp(const char*, HostPoint, HostCompH, HostLayerH* cameraLayer)
{
    ++calls;
    *cameraLayer = fakeHandle<HostLayerH>(0x2000);
    return HOST_ERR_NONE;
}

HostErr getMostRecentlyUsedComp(HostCompH* comp)
{
    ++calls;
    *comp = fakeHandle<HostCompH>(0x3000);
    return HOST_ERR_NONE;
}

HostErr createNullInComp(const uint16_t*, HostCompH, const HostTime*, HostLayerH* nullLayer)
{
    ++calls;
    *nullLayer = fakeHandle<HostLayerH>(0x2001);
    return HOST_ERR_NONE;
}

HostErr insertKeyframe(HostStreamH, int32_t, const HostTime*, int32_t* keyIndex)
{
    ++calls;
    *keyIndex = nextKeyIndex++;
    return HOST_ERR_NONE;
}

HostErr setKeyframeValue(HostStreamH, int32_t, const HostStreamValue*)
{
    ++calls;
    return HOST_ERR_NONE;
}

HostErr setCameraFilmSize(HostLayerH, int32_t, const double*)
{
    ++calls;
    return HOST_ERR_NONE;
}

HostErr getActiveItem(HostItemH* item)
{
    ++calls;
    *item = fakeHandle<HostItemH>(0x4000);
    return HOST_ERR_NONE;
}

HostErr getItemType(HostItemH, HostItemType* type)
{
    ++calls;
    *type = HOST_ITEM_TYPE_COMP;
    return HOST_ERR_NONE;
}

HostErr getItemPixelAspectRatio(HostItemH, HostRatio* ratio)
{
    ++calls;
    *ratio = HostRatio{1, 1};
    return HOST_ERR_NONE;
}

HostErr setLayerFlag(HostLayerH, int32_t, HostBool)
{
    ++calls;
    return HOST_ERR_NONE;
}

// Every layer reports time 0 at 24 per second.
HostErr getLayerCurrentTime(HostLayerH, int32_t, HostTime* time)
{
    ++calls;
    *time = HostTime{0, 24};
    return HOST_ERR_NONE;
}

// Zeroes the whole table, so every slot not assigned below stays null.
template <typename Table>
Table zeroed()
{
    Table table;
    std::memset(&table, 0, sizeof table);
    return table;
}

// Each table is built once, on first use, by its initialising lambda, and lives for the process,
// so the returned pointers stay valid.
const void* tableFor(const char* name, int32_t version)
{
    static const HostStreamSuite8 stream = [] {
        auto t = zeroed<HostStreamSuite8>();
        t.getNewLayerStream = &getNewLayerStream;
        t.setStreamValue = &setStreamValue;
        return t;
    }();
    static const HostCompSuite14 comp14 = [] {
        auto t = zeroed<HostCompSuite14>();
        t.createCameraInComp = &createCameraInComp;
        t.getMostRecentlyUsedComp = &getMostRecentlyUsedComp;
        return t;
    }();
    static const HostCompSuite15 comp15 = [] {
        auto t = zeroed<HostCompSuite15>();
        t.createNullInComp = &createNullInComp;
        return t;
    }();
    static const HostKeyframeSuite3 keyframe = [] {
        auto t = zeroed<HostKeyframeSuite3>();
        t.insertKeyframe = &insertKeyframe;
        t.setKeyframeValue = &setKeyframeValue;
        return t;
    }();
    static const HostCameraSuite2 camera = [] {
        auto t = zeroed<HostCameraSuite2>();
        t.setCameraFilmSize = &setCameraFilmSize;
        return t;
    }();
    static const HostItemSuite10 item = [] {
        auto t = zeroed<HostItemSuite10>();
        t.getActiveItem = &getActiveItem;
        t.getItemType = &getItemType;
        t.getItemPixelAspectRatio = &getItemPixelAspectRatio;
        return t;
    }();
    static const HostLayerSuite11 layer = [] {
        auto t = zeroed<HostLayerSuite11>();
        t.setLayerFlag = &setLayerFlag;
        t.getLayerCurrentTime = &getLayerCurrentTime;
        return t;
    }();
    const struct {
        const char* name;
        int32_t version;
        const void* table;
    } known[] = {
        {"AEGP Stream Suite", 8, &stream},     {"AEGP Comp Suite", 14, &comp14},
        {"AEGP Comp Suite", 15, &comp15},      {"AEGP Keyframe Suite", 3, &keyframe},
        {"AEGP Camera Suite", 2, &camera},     {"AEGP Item Suite", 10, &item},
        {"AEGP Layer Suite", 11, &layer},
    };
    // Both version and name must match: "AEGP Comp Suite" 14 and 15 are different tables, and any
    // other version gets none.
    for (const auto& entry : known)
        if (version == entry.version && std::strcmp(name, entry.name) == 0)
            return entry.table;
    return nullptr;
}

HostErr acquireSuite(const char* name, int32_t version, const void** suite)
{
    *suite = tableFor(name, version);
    // An unknown suite yields a null table and error 1.
    return *suite ? HOST_ERR_NONE : 1;
}

// The tables are static, so releasing has nothing to free.
HostErr releaseSuite(const char*, int32_t)
{
    return HOST_ERR_NONE;
}

} // namespace

const HostBasicSuite* stubBasicSuite()
{
    // Positional initialisation: the order must match the field order of `HostBasicSuite`, acquire
    // first, then release.
    static const HostBasicSuite basic = {&acquireSuite, &releaseSuite};
    return &basic;
}

long long stubCalls()
{
    return calls;
}

// Clears both the call count and the key index.
void resetStub()
{
    calls = 0;
    nextKeyIndex = 0;
}

} // namespace Bench
