/*
 * Tests the simulated host itself rather than the plug-in: keyframe ordering within a stream,
 * injected error codes and thrown faults, the violations it records for protocol slips, command
 * states after update-menu hooks, plug-in id checks, and the held-suite check in finish.
 * HostModelTest acquires a set of suites straight from the basic suite, builds a composition
 * holding one null layer and that layer's rotation stream, and gives every suite back in TearDown
 * before finish, so each violation left over becomes a test failure. Two tables drive the
 * violation and fault cases, with takeViolations emptying the list each case expects.
 */
#include "hostsim/Host.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace HostSim;

// HostTime is the host's C record in the global namespace, where lookup finds these.
static bool operator==(const HostTime& a, const HostTime& b)
{
    // Equal only when both value and scale match, so {1, 2} and {2, 4} differ here although they
    // are the same instant; the ordering tests rely on this to see which record was kept.
    return a.value == b.value && a.scale == b.scale;
}

static std::ostream& operator<<(std::ostream& out, const HostTime& time)
{
    // Lets gtest print times as {value, scale} in failure messages.
    return out << "{" << time.value << ", " << time.scale << "}";
}

namespace {

// What the tests work on: suites taken straight from the basic suite, a composition
// and one null layer with its rotation stream.
struct Project {
    // Tables stay usable only while the fixture holds their acquisitions, which TearDown gives
    // back.
    const HostCompSuite14* compSuite14 = nullptr;
    const HostCompSuite15* compSuite15 = nullptr;
    const HostStreamSuite8* streamSuite8 = nullptr;
    const HostKeyframeSuite3* keyframeSuite3 = nullptr;
    const HostItemSuite10* itemSuite10 = nullptr;
    const HostLayerSuite11* layerSuite11 = nullptr;
    const HostCameraSuite2* cameraSuite2 = nullptr;
    const HostRegisterSuite6* registerSuite6 = nullptr;
    const HostCommandSuite1* commandSuite1 = nullptr;
    const HostAnsiSuite1* ansiSuite1 = nullptr;
    HostItemH comp = nullptr;
    HostLayerH nullLayer = nullptr;
    HostStreamH stream = nullptr;
};

class HostModelTest : public ::testing::Test {
protected:
    HostModelTest()
    {
        // Id 7 matches the plug-in id passed to the calls below; the host refuses any other.
        host.setPluginId(7);
        acquire(p.compSuite14, "AEGP Comp Suite", 14);
        acquire(p.compSuite15, "AEGP Comp Suite", 15);
        acquire(p.streamSuite8, "AEGP Stream Suite", 8);
        acquire(p.keyframeSuite3, "AEGP Keyframe Suite", 3);
        acquire(p.itemSuite10, "AEGP Item Suite", 10);
        acquire(p.layerSuite11, "AEGP Layer Suite", 11);
        acquire(p.cameraSuite2, "AEGP Camera Suite", 2);
        acquire(p.registerSuite6, "AEGP Register Suite", 6);
        acquire(p.commandSuite1, "AEGP Command Suite", 1);
        acquire(p.ansiSuite1, "PF ANSI Suite", 1);
        p.comp = host.addComposition("Main", {48, 24}, {9, 10});
        host.setActiveItem(p.comp);
        host.setMostRecentComposition(p.comp);
        // UTF-16 name "n", zero-terminated, as createNullInComp takes it.
        const uint16_t name[] = {'n', 0};
        const HostTime duration = {0, 0};
        p.compSuite15->createNullInComp(name, host.composition(p.comp)->handle, &duration, &p.nullLayer);
        // The stream is created with id 7, the id the host was given.
        p.streamSuite8->getNewLayerStream(7, p.nullLayer, HOST_STREAM_ROTATION, &p.stream);
    }

    void TearDown() override
    {
        // Each acquisition recorded in held is released before finish, which would otherwise
        // record every suite still held as a violation.
        for (const auto& suite : held)
            host.basicSuite()->releaseSuite(suite.first, suite.second);
        host.finish();
        // Each violation becomes its own failure, so all of them are shown.
        for (const std::string& violation : host.violations())
            ADD_FAILURE() << violation;
    }

    template <class Table>
    void acquire(const Table*& table, const char* name, int32_t version)
    {
        const void* acquired = nullptr;
        // ASSERT in a helper returns only from the helper; a refused suite leaves its table null
        // and is not added to held.
        ASSERT_EQ(host.basicSuite()->acquireSuite(name, version, &acquired), HOST_ERR_NONE);
        table = static_cast<const Table*>(acquired);
        held.emplace_back(name, version);
    }

    int32_t insert(HostTime time)
    {
        // Stays -1 if the host never writes an index.
        int32_t index = -1;
        EXPECT_EQ(p.keyframeSuite3->insertKeyframe(p.stream, HOST_TIME_MODE_LAYER, &time, &index), HOST_ERR_NONE);
        return index;
    }

    // at throws std::out_of_range if the layer has no rotation stream.
    const Stream& rotation() const { return host.layer(p.nullLayer)->streams.at(HOST_STREAM_ROTATION); }

    std::vector<HostTime> keyframeTimes() const
    {
        std::vector<HostTime> times;
        for (const Keyframe& keyframe : rotation().keyframes())
            times.push_back(keyframe.time);
        return times;
    }

    Host host;
    CurrentHost current{host};
    std::vector<std::pair<const char*, int32_t>> held;
    Project p;
};

TEST_F(HostModelTest, InsertingAtATimeThatHoldsAKeyframeReturnsThatKeyframe)
{
    EXPECT_EQ(insert({1, 2}), 0);
    EXPECT_EQ(insert({3, 2}), 1);
    // Inserting at a time that already holds a keyframe returns its index and adds nothing.
    EXPECT_EQ(insert({1, 2}), 0) << "the same record";
    // 6/4 equals 3/2, so the match is by exact time, not by the record.
    EXPECT_EQ(insert({6, 4}), 1) << "the same time at another scale";
    EXPECT_EQ(keyframeTimes(), (std::vector<HostTime>{{1, 2}, {3, 2}})) << "the first record given is kept";
}

TEST_F(HostModelTest, KeyframesAreOrderedByTheirExactTimeAcrossScales)
{
    struct Row {
        const char* what;
        HostTime time;
        int32_t index;
    };
    // Each index is the keyframe's place among those inserted so far: 1/3 goes before 1/2 (0), 2/3
    // after both (2), 1/4 after -1/1000 and before 1/3 (1). The two large-scale times both land at
    // 3 because each is just under 1/2.
    const Row rows[] = {
        {"half", {1, 2}, 0},
        {"third goes before", {1, 3}, 0},
        {"two thirds goes last", {2, 3}, 2},
        {"negative goes first", {-1, 1000}, 0},
        {"quarter between", {1, 4}, 1},
        // Both read 0.4999999998835847 as doubles; exactly, the second is smaller.
        {"large scale", {2147483647, 4294967295u}, 3},
        {"larger scale, a hair earlier", {2147483646, 4294967293u}, 3},
        {"most negative value", {-2147483647 - 1, 1}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(insert(row.time), row.index) << row.what;
    // Telling the two large-scale times apart takes an exact comparison; comparing them as doubles
    // would put them in the wrong order.
    EXPECT_EQ(keyframeTimes(), (std::vector<HostTime>{{-2147483647 - 1, 1},
                                                      {-1, 1000},
                                                      {1, 4},
                                                      {1, 3},
                                                      {2147483646, 4294967293u},
                                                      {2147483647, 4294967295u},
                                                      {1, 2},
                                                      {2, 3}}));
}

TEST_F(HostModelTest, KeyframeTimeWithScaleZeroIsRefused)
{
    const HostTime time = {5, 0};
    int32_t index = 77;
    // A zero scale is refused: the index is left alone and nothing is inserted.
    EXPECT_EQ(p.keyframeSuite3->insertKeyframe(p.stream, HOST_TIME_MODE_LAYER, &time, &index), kErrParameter);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(rotation().keyframeCount(), 0u);
}

TEST_F(HostModelTest, ReversedTrackOfAHundredThousandKeyframesEndsInTimeOrder)
{
    constexpr int32_t count = 100000;
    int misplaced = 0;
    // Frames 99999 down to 0: each new keyframe is the earliest yet, so every insert must return
    // 0.
    for (int32_t frame = count - 1; frame >= 0; --frame)
        misplaced += insert({frame, 24}) != 0;
    EXPECT_EQ(misplaced, 0) << "each earlier keyframe goes first";

    const HostStreamValue value = {p.stream, {42, 0, 0}};
    // Index count - 1 is frame 99999, the last keyframe once the track is ordered.
    EXPECT_EQ(p.keyframeSuite3->setKeyframeValue(p.stream, count - 1, &value), HOST_ERR_NONE);

    const std::vector<Keyframe> keyframes = rotation().keyframes();
    ASSERT_EQ(keyframes.size(), static_cast<std::size_t>(count));
    int outOfOrder = 0;
    for (int32_t i = 0; i < count; ++i)
        outOfOrder += keyframes[i].time.value != i;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(keyframes.back().value, std::vector<double>{42});
}

TEST_F(HostModelTest, InjectedFailureHasNoEffectAndLeavesTheOutValueAlone)
{
    // Comp Suite 14 function 17 returns 9 and does nothing; the out handle keeps its value, the
    // composition keeps only its null layer, and the log still records the arguments and the 9.
    host.failFunction("AEGP Comp Suite", 14, 17, 9);
    HostLayerH camera = p.nullLayer;
    EXPECT_EQ(p.compSuite14->createCameraInComp("cam", {0, 0}, host.composition(p.comp)->handle, &camera), 9);
    EXPECT_EQ(camera, p.nullLayer);
    EXPECT_EQ(host.composition(p.comp)->layers.size(), 1u);
    EXPECT_EQ(host.calls().back().detail, "\"cam\", (0, 0), comp#1");
    EXPECT_EQ(host.calls().back().result, 9);
}

// Each row makes one protocol slip; the host must record exactly one violation that says
// what went wrong, and the call must fail (an entry point's own result stands).
struct ViolationCase {
    const char* name;
    // Returns the call's error only if the call had no effect, and HOST_ERR_NONE otherwise, so a
    // slip the host let through fails the result check.
    std::function<HostErr(Host&, const Project&)> slip;
    HostErr result;
    std::string violation;
};

HostErr throwingCommandHook(HostGlobalRefcon, HostHookRefcon, HostCommand, int32_t, HostBool, HostBool*)
{
    throw std::runtime_error("boom");
}

const ViolationCase violationCases[] = {
    {"HandleOfAHostThatIsGone",
     [](Host&, const Project& p) {
         // The handle comes from a Host destroyed at the end of this block.
         HostItemH stale = nullptr;
         {
             Host earlier;
             stale = earlier.addComposition("old");
         }
         HostItemType type = -1;
         const HostErr err = p.itemSuite10->getItemType(stale, &type);
         return type == -1 ? err : HOST_ERR_NONE;
     },
     kErrParameter, "(made by another host)"},
    {"CompositionHandlePassedAsItem",
     [](Host& host, const Project& p) {
         HostRatio ratio = {0, 0};
         return p.itemSuite10->getItemPixelAspectRatio(
             reinterpret_cast<HostItemH>(host.composition(p.comp)->handle), &ratio);
     },
     kErrParameter, "comp handle passed as item handle"},
    {"LayerHandleNeverHandedOut",
     [](Host&, const Project& p) {
         return p.layerSuite11->setLayerFlag(reinterpret_cast<HostLayerH>(uintptr_t{0x1234}), 0x800, 1);
     },
     kErrParameter, "unknown layer handle 0x1234"},
    {"NullLayerHandle",
     [](Host&, const Project& p) {
         HostTime time = {0, 0};
         return p.layerSuite11->getLayerCurrentTime(nullptr, HOST_TIME_MODE_COMP, &time);
     },
     kErrParameter, "null layer handle"},
    {"NullOutPointer", [](Host&, const Project& p) { return p.itemSuite10->getActiveItem(nullptr); },
     kErrParameter, "null item handle pointer"},
    {"ReleaseOfASuiteNeverAcquired",
     [](Host& host, const Project&) { return host.basicSuite()->releaseSuite("AEGP Memory Suite", 1); },
     kErrParameter, "basic fn 1 (AEGP Memory Suite:1): release of a suite never acquired"},
    {"ReleasedMoreOftenThanAcquired",
     [](Host& host, const Project&) {
         const void* table = nullptr;
         host.basicSuite()->acquireSuite("AEGP Memory Suite", 1, &table);
         host.basicSuite()->releaseSuite("AEGP Memory Suite", 1);
         return host.basicSuite()->releaseSuite("AEGP Memory Suite", 1);
     },
     kErrParameter, "released more often than acquired"},
    {"ExceptionEscapingAHook",
     [](Host& host, const Project& p) {
         // The registration itself is valid; only the hook's exception is the slip.
         p.registerSuite6->registerCommandHook(7, 1, 0, &throwingCommandHook, nullptr);
         bool handled = true;
         const HostErr err = host.runCommandHook(1, &handled);
         // The host must clear the flag when the hook throws.
         return handled ? HOST_ERR_NONE : err;
     },
     kErrGeneric, "command hook: exception crossed into the host: boom"},
    {"FilmSizeOfANullLayer",
     [](Host&, const Project& p) {
         const double filmSize = 36;
         return p.cameraSuite2->setCameraFilmSize(p.nullLayer, HOST_FILM_SIZE_UNITS_HORIZONTAL, &filmSize);
     },
     kErrParameter, "film size of a layer that is not a camera"},
    // A table kept past its release, as a cache that is gone would leave it.
    {"SuiteCalledAfterItsRelease",
     [](Host& host, const Project&) {
         const void* table = nullptr;
         host.basicSuite()->acquireSuite("AEGP Utility Suite", 7, &table);
         host.basicSuite()->releaseSuite("AEGP Utility Suite", 7);
         const HostErr err = static_cast<const HostUtilitySuite7*>(table)->reportInfo(7, "late");
         return host.reports().empty() ? err : HOST_ERR_NONE;
     },
     kErrParameter, "AEGP Utility Suite:7 fn 0 (7, \"late\"): the plug-in holds no acquisition of this suite"},
    {"PluginIdOtherThanTheHostGave",
     [](Host&, const Project& p) {
         HostStreamH stream = nullptr;
         return p.streamSuite8->getNewLayerStream(0, p.nullLayer, HOST_STREAM_POSITION, &stream);
     },
     kErrParameter, "plug-in id 0, not the host's id for the plug-in, 7"},
    {"HookRegisteredWithAnotherId",
     [](Host& host, const Project& p) {
         // Registration under id 8 is refused, so no command hook is set.
         const HostErr err = p.registerSuite6->registerCommandHook(8, 1, 0, &throwingCommandHook, nullptr);
         return host.hooks().commandHook ? HOST_ERR_NONE : err;
     },
     kErrParameter, "plug-in id 8, not the host's id for the plug-in, 7"},
    {"CommandHandedOutButNeverInserted",
     [](Host& host, const Project& p) {
         HostCommand command = 0;
         // The number is handed out but never inserted into a menu before it is enabled.
         p.commandSuite1->getUniqueCommand(&command);
         const HostErr err = p.commandSuite1->enableCommand(command);
         return host.menuCommands().back().enabled ? HOST_ERR_NONE : err;
     },
     kErrParameter, "command 1 was handed out but never inserted"},
    {"EntryWritingTheGlobalReference",
     [](Host& host, const Project&) {
         // This entry point succeeds, so the expected result is HOST_ERR_NONE, yet the changed
         // slot still records one violation.
         return host.callEntryPoint(
             [](const HostBasicSuite*, int32_t, int32_t, HostPluginId, HostGlobalRefcon* refcon) {
                 *refcon = nullptr;
                 return HostErr{HOST_ERR_NONE};
             },
             7);
     },
     HOST_ERR_NONE, "entry point: the global reference slot was changed to 0x0"},
    {"ExceptionEscapingTheEntry",
     [](Host& host, const Project&) {
         // A throwing entry point gives kErrGeneric and one violation.
         return host.callEntryPoint(
             [](const HostBasicSuite*, int32_t, int32_t, HostPluginId, HostGlobalRefcon*) -> HostErr {
                 throw std::runtime_error("no registry");
             },
             7);
     },
     kErrGeneric, "entry point: exception crossed into the host: no registry"},
};

void PrintTo(const ViolationCase& slip, std::ostream* out)
{
    *out << slip.name;
}

class ViolationTest : public HostModelTest, public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(ViolationTest, IsRecordedWithItsContext)
{
    EXPECT_EQ(GetParam().slip(host, p), GetParam().result);
    // takeViolations empties the list, so TearDown does not report the expected violation again.
    const std::vector<std::string> violations = host.takeViolations();
    ASSERT_EQ(violations.size(), 1u) << (violations.empty() ? "" : violations.back());
    // A substring match, so the violation may carry more context than the row names.
    EXPECT_NE(violations[0].find(GetParam().violation), std::string::npos) << violations[0];
}

INSTANTIATE_TEST_SUITE_P(Slips, ViolationTest, ::testing::ValuesIn(violationCases),
                         TestSupport::caseName);

// The model running out of memory inside a call: the plug-in gets the host's error code
// and no exception; nothing happens and no violation is recorded.
struct HostFailureCase {
    const char* name;
    const char* suite;
    int32_t version;
    int function;
    // Returns the host's error only if the call had no visible effect, otherwise HOST_ERR_NONE.
    std::function<HostErr(Host&, const Project&)> call;
    // Unset where the call itself checks that nothing changed (the printed buffer).
    std::function<bool(const Host&, const Project&)> unchanged;
};

const HostFailureCase hostFailureCases[] = {
    {"KeyframeInsert", "AEGP Keyframe Suite", 3, 2,
     [](Host&, const Project& p) {
         const HostTime time = {1, 24};
         int32_t index = -1;
         const HostErr err = p.keyframeSuite3->insertKeyframe(p.stream, HOST_TIME_MODE_LAYER, &time, &index);
         return index == -1 ? err : HOST_ERR_NONE;
     },
     [](const Host& host, const Project& p) {
         return host.layer(p.nullLayer)->streams.at(HOST_STREAM_ROTATION).keyframeCount() == 0;
     }},
    {"NewNull", "AEGP Comp Suite", 15, 25,
     [](Host& host, const Project& p) {
         const uint16_t name[] = {'m', 0};
         const HostTime duration = {0, 0};
         HostLayerH layer = nullptr;
         const HostErr err =
             p.compSuite15->createNullInComp(name, host.composition(p.comp)->handle, &duration, &layer);
         return layer ? HOST_ERR_NONE : err;
     },
     [](const Host& host, const Project&) { return host.compositions().front()->layers.size() == 1; }},
    {"NewCommandNumber", "AEGP Command Suite", 1, 0,
     [](Host&, const Project& p) {
         HostCommand command = 0;
         const HostErr err = p.commandSuite1->getUniqueCommand(&command);
         return command ? HOST_ERR_NONE : err;
     },
     [](const Host& host, const Project&) { return host.menuCommands().empty(); }},
    {"FormattedPrint", "PF ANSI Suite", 1, 15,
     [](Host&, const Project& p) {
         char buffer[16] = "untouched";
         // The buffer must still read "untouched" after the failed call.
         const int result = p.ansiSuite1->formatPrint(buffer, "%d", 3);
         return std::string(buffer) == "untouched" ? result : HOST_ERR_NONE;
     },
     nullptr},
};

void PrintTo(const HostFailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class HostFailureTest : public HostModelTest, public ::testing::WithParamInterface<HostFailureCase> {};

TEST_P(HostFailureTest, ReturnsTheHostsOwnErrorWithoutEffect)
{
    const HostFailureCase& failure = GetParam();
    // The named function throws inside the model; the host catches it and returns kErrHostFailure.
    host.throwInFunction(failure.suite, failure.version, failure.function);
    EXPECT_EQ(failure.call(host, p), kErrHostFailure);
    if (failure.unchanged) {
        EXPECT_TRUE(failure.unchanged(host, p));
    }
    ASSERT_FALSE(host.calls().empty());
    const CallRecord& logged = host.calls().back();
    EXPECT_EQ(logged.suite, std::string(failure.suite) + ":" + std::to_string(failure.version));
    EXPECT_EQ(logged.function, failure.function);
    EXPECT_EQ(logged.result, kErrHostFailure);

    host.clearFaults();
    // After clearFaults the same call must succeed, so the failure came from the fault alone.
    EXPECT_NE(failure.call(host, p), kErrHostFailure) << "clearFaults ends the failure";
}

INSTANTIATE_TEST_SUITE_P(Faults, HostFailureTest, ::testing::ValuesIn(hostFailureCases),
                         TestSupport::caseName);

// The update-menu hook below enables command 1 and disables command 2 in its first round,
// and only disables command 1 in its second.
const HostCommandSuite1* menuHookCommands = nullptr;
// Counts the hook's runs; the hook takes no pointer to the command table, so it reads it from the
// global above.
int menuHookRound = 0;

HostErr twoRoundMenuHook(HostGlobalRefcon, HostHookRefcon, int32_t)
{
    if (++menuHookRound == 1) {
        menuHookCommands->enableCommand(1);
        menuHookCommands->disableCommand(2);
    } else {
        menuHookCommands->disableCommand(1);
    }
    return HOST_ERR_NONE;
}

TEST_F(HostModelTest, CommandStateIsWhatTheLastUpdateMenuSaid)
{
    for (const char* text : {"one", "two"}) {
        HostCommand command = 0;
        p.commandSuite1->getUniqueCommand(&command);
        p.commandSuite1->insertMenuCommand(command, text, HOST_MENU_EDIT, HOST_MENU_INSERT_AT_BOTTOM);
    }
    const auto states = [&] {
        std::vector<std::optional<bool>> result;
        for (const MenuCommand& command : host.menuCommands())
            result.push_back(command.enabled);
        return result;
    };
    // No update hook has run yet, so neither command has a state.
    EXPECT_EQ(states(), (std::vector<std::optional<bool>>{std::nullopt, std::nullopt}));

    menuHookCommands = p.commandSuite1;
    p.registerSuite6->registerUpdateMenuHook(7, &twoRoundMenuHook, nullptr);
    ASSERT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    EXPECT_EQ(states(), (std::vector<std::optional<bool>>{true, false}));
    ASSERT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    // The second round names only command 1, so command 2 loses its state: what counts is only
    // what the last hook said.
    EXPECT_EQ(states(), (std::vector<std::optional<bool>>{false, std::nullopt}));
}

TEST_F(HostModelTest, CommandWhoseInsertionTheHostRefusedChangesStateWithoutViolation)
{
    // failFunction makes the insertion return an error code; throwInFunction makes it throw inside
    // the model. The insertion fails either way.
    const std::function<void()> refusals[] = {
        [&] { host.failFunction("AEGP Command Suite", 1, 1); },
        [&] { host.throwInFunction("AEGP Command Suite", 1, 1); },
    };
    for (const auto& refuse : refusals) {
        HostCommand command = 0;
        p.commandSuite1->getUniqueCommand(&command);
        refuse();
        EXPECT_NE(p.commandSuite1->insertMenuCommand(command, "refused", HOST_MENU_EDIT, HOST_MENU_INSERT_AT_BOTTOM),
                  HOST_ERR_NONE);
        host.clearFaults();
        // A number whose insertion was refused still takes state and tick calls without a
        // violation.
        EXPECT_EQ(p.commandSuite1->enableCommand(command), HOST_ERR_NONE);
        EXPECT_EQ(p.commandSuite1->checkMarkMenuCommand(command, 0), HOST_ERR_NONE);
        EXPECT_EQ(p.commandSuite1->disableCommand(command), HOST_ERR_NONE);
        const MenuCommand& entry = host.menuCommands().back();
        EXPECT_FALSE(entry.inserted) << "not in any menu";
        // The entry is not in any menu and keeps the state from the last call, disabled.
        EXPECT_EQ(entry.enabled, std::optional<bool>(false));
    }
    // TearDown: no violation.
}

// Reports the memory statistics under the id it is given.
HostErr memStatsEntry(const HostBasicSuite* basic, int32_t, int32_t, HostPluginId pluginId, HostGlobalRefcon*)
{
    const void* table = nullptr;
    basic->acquireSuite("AEGP Memory Suite", 1, &table);
    int32_t count = 0;
    int32_t size = 0;
    // Returns getMemStats's code, so the entry point's result shows whether the host accepted the
    // id.
    const HostErr err = static_cast<const HostMemorySuite1*>(table)->getMemStats(pluginId, &count, &size);
    basic->releaseSuite("AEGP Memory Suite", 1);
    return err;
}

TEST(HostPluginIdTest, IsTheIdOfTheFirstEntryCallAndNoneBefore)
{
    Host host;
    CurrentHost current(host);
    const void* table = nullptr;
    host.basicSuite()->acquireSuite("AEGP Memory Suite", 1, &table);
    int32_t count = 0;
    int32_t size = 0;
    // Before any entry call the host has no id for the plug-in, so every id is refused and
    // recorded.
    EXPECT_EQ(static_cast<const HostMemorySuite1*>(table)->getMemStats(7, &count, &size), kErrParameter);
    host.basicSuite()->releaseSuite("AEGP Memory Suite", 1);
    EXPECT_EQ(host.takeViolations(),
              std::vector<std::string>{
                  "AEGP Memory Suite:1 fn 7 (7): plug-in id 7 before the host gave the plug-in an id"});

    EXPECT_EQ(host.callEntryPoint(&memStatsEntry, 7), HOST_ERR_NONE);
    // The first entry call fixed the id at 7, so the later call with 9 is refused and the id stays
    // 7.
    EXPECT_EQ(host.callEntryPoint(&memStatsEntry, 9), kErrParameter);
    EXPECT_EQ(host.pluginId(), std::optional<HostPluginId>(7));
    EXPECT_EQ(host.takeViolations(),
              std::vector<std::string>{
                  "AEGP Memory Suite:1 fn 7 (9): plug-in id 9, not the host's id for the plug-in, 7"});
    host.finish();
    EXPECT_EQ(host.violations(), std::vector<std::string>{});
}

TEST(HostFinishTest, EverySuiteStillHeldIsAViolation)
{
    Host host;
    CurrentHost current(host);
    const HostBasicSuite& basic = *host.basicSuite();
    const void* table = nullptr;
    // Memory is acquired twice and released once, ANSI is never released, and Item is balanced, so
    // only the first two are reported, with their counts.
    basic.acquireSuite("AEGP Memory Suite", 1, &table);
    basic.acquireSuite("AEGP Memory Suite", 1, &table);
    basic.releaseSuite("AEGP Memory Suite", 1);
    basic.acquireSuite("PF ANSI Suite", 1, &table);
    basic.acquireSuite("AEGP Item Suite", 10, &table);
    basic.releaseSuite("AEGP Item Suite", 10);
    host.finish();
    EXPECT_EQ(host.violations(),
              (std::vector<std::string>{"finish: suite still held: AEGP Memory Suite:1 (acquired 2, released 1)",
                                        "finish: suite still held: PF ANSI Suite:1 (acquired 1, released 0)"}));
}

} // namespace
