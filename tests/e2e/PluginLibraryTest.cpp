// The built library file as the host sees it before calling anything: its property
// list and its exports. The expected bytes are written out here by hand, apart from
// the code that builds them. Then the library loaded into this process and driven
// through the simulated host, for what only the call log shows.

#include "hostsim/Host.h"
#include "hostsim/program/PluginFile.h"
#include "hostsim/winclipboard/ClipboardControl.h"
#include "tests/support/CaseName.h"
#include "tests/support/CerrCapture.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// clang-format off
const std::vector<std::uint8_t> expectedPropertyList = {
    0x01, 0x00,                                     // leading word 1
    0x00, 0x00, 0x00, 0x00,                         // list version 0
    0x05, 0x00, 0x00, 0x00,                         // five properties
    // offset 10: kind AEgx
    'M', 'I', 'B', '8', 'd', 'n', 'i', 'k', 0, 0, 0, 0, 4, 0, 0, 0,
    'x', 'g', 'E', 'A',
    // offset 30: name
    'M', 'I', 'B', '8', 'e', 'm', 'a', 'n', 0, 0, 0, 0, 16, 0, 0, 0,
    15, 'Z', 'e', 'l', 't', 'o', '3', 'D', 'I', 'm', 'p', 'o', 'r', 't', 'e', 'r',
    // offset 62: category
    'M', 'I', 'B', '8', 'g', 't', 'a', 'c', 0, 0, 0, 0, 16, 0, 0, 0,
    14, 'G', 'e', 'n', 'e', 'r', 'a', 'l', ' ', 'P', 'l', 'u', 'g', 'i', 'n', 0,
    // offset 94: version
    'M', 'I', 'B', '8', 's', 'r', 'e', 'v', 0, 0, 0, 0, 4, 0, 0, 0,
    0x00, 0x00, 0x01, 0x00,
    // offset 114: the 64-bit entry's name
    'M', 'I', 'B', '8', '4', '6', '6', '8', 0, 0, 0, 0, 20, 0, 0, 0,
    'E', 'n', 't', 'r', 'y', 'P', 'o', 'i', 'n', 't', 'F', 'u', 'n', 'c', '6', '4', 0, 0, 0, 0,
};
// clang-format on

std::vector<std::size_t> vendorOffsets(const std::vector<std::uint8_t>& bytes)
{
    // Collects each index where the four bytes 'M', 'I', 'B', '8' begin. It steps one byte at a
    // time, so a marker that happened to appear inside property data would also be reported. Input
    // shorter than four bytes gives no offsets.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 'M' && bytes[i + 1] == 'I' && bytes[i + 2] == 'B' && bytes[i + 3] == '8')
            offsets.push_back(i);
    return offsets;
}

TEST(PluginLibrary, propertyListSectionHoldsTheListByteForByte)
{
    // Checks the hand-written table against itself before comparing it with the library. There are
    // 10 leading bytes, then entries of 20, 32, 32, 20 and 36 bytes (a 16-byte header plus 4, 16,
    // 16, 4 and 20 data bytes). That puts the markers at 10, 30, 62, 94 and 114 and ends the table
    // at 150.
    ASSERT_EQ(expectedPropertyList.size(), 150u);
    EXPECT_EQ(vendorOffsets(expectedPropertyList), (std::vector<std::size_t>{10, 30, 62, 94, 114}));

    // Reads the section straight from the file at PLUGIN_PATH; this test never dlopens the
    // library.
    const std::vector<std::uint8_t> section = HostSim::readElfSection(PLUGIN_PATH, ".pipl");
    EXPECT_EQ(section, expectedPropertyList);
}

TEST(PluginLibrary, exportsTheTwoEntryPointsAndNothingElse)
{
    QProcess nm;
    // -D lists the dynamic symbol table and --defined-only drops imported symbols, so each
    // remaining line should be address, type and name.
    nm.start(QStringLiteral(NM_PATH), {"-D", "--defined-only", PLUGIN_PATH});
    ASSERT_TRUE(nm.waitForFinished(-1));
    // waitForFinished(-1) waits with no timeout; nm's stderr is printed only when it exits with a
    // non-zero code.
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();

    QSet<QString> exported;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // A line that does not split into exactly three fields fails the test, and so does any
        // symbol whose type is not T. That rejects exported data symbols as well as extra names.
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        EXPECT_EQ(fields[1], "T") << line.toStdString();
        exported.insert(fields[2]);
    }
    EXPECT_EQ(exported, (QSet<QString>{"EntryPointFunc", "EntryPointFunc64"}));
}

// --- the Windows resource, compiled here by the cross resource compiler

struct ResourceEntry {
    // identifier() sets only one member of each pair: the text form or the 16-bit id.
    std::optional<QString> typeName;
    std::optional<std::uint16_t> typeId;
    std::optional<QString> name;
    std::optional<std::uint16_t> nameId;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

// Walks the bytes of a compiled .res file front to back. offset is the cursor shared by every
// reader method and advances as each field is consumed.
class ResReader {
public:
    explicit ResReader(QByteArray bytes) : bytes(std::move(bytes)) {}

    // A .res file is a run of entries: header (sizes, type, name, flags), data, padding.
    std::vector<ResourceEntry> entries()
    {
        std::vector<ResourceEntry> result;
        // Needs at least 8 bytes for the two size words before starting an entry; a shorter tail
        // is ignored.
        while (offset + 8 <= std::size_t(bytes.size())) {
            const std::size_t start = offset;
            // dataSize comes first, then headerSize. headerSize is counted from the entry's start,
            // so it includes these two words.
            const std::uint32_t dataSize = u32();
            const std::uint32_t headerSize = u32();
            ResourceEntry entry;
            identifier(entry.typeName, entry.typeId);
            identifier(entry.name, entry.nameId);
            align();
            u32(); // data version
            u16(); // memory flags
            entry.language = u16();
            // Jumps to start plus headerSize instead of trusting the fields read so far, so any
            // header bytes not parsed above are skipped. For example, start 32 and headerSize 48
            // put the data at 80.
            offset = start + headerSize;
            // The runtime_error escapes to gtest, which reports it as a failure of the calling
            // test.
            if (offset + dataSize > std::size_t(bytes.size()))
                throw std::runtime_error("resource data runs past the file's end");
            entry.data.assign(bytes.begin() + qsizetype(offset), bytes.begin() + qsizetype(offset + dataSize));
            offset += dataSize;
            // Data is padded to a four-byte boundary. For example, 150 bytes of data at 80 end at
            // 230, and align() moves the next entry to 232.
            align();
            result.push_back(std::move(entry));
        }
        return result;
    }

private:
    std::uint16_t u16()
    {
        // The bounds check makes a truncated header throw instead of reading past the array.
        if (offset + 2 > std::size_t(bytes.size()))
            throw std::runtime_error("resource header runs past the file's end");
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
        offset += 2;
        // Little-endian: the first byte is the low half.
        return std::uint16_t(at[0] | at[1] << 8);
    }
    std::uint32_t u32()
    {
        // The low half is read in its own statement so the two u16() calls happen in a fixed
        // order; within one expression their order would be unspecified.
        const std::uint32_t low = u16();
        return low | std::uint32_t(u16()) << 16;
    }
    void identifier(std::optional<QString>& name, std::optional<std::uint16_t>& id)
    {
        const std::uint16_t first = u16();
        // 0xffff marks a numeric identifier held in the next 16-bit word.
        if (first == 0xffff) {
            id = u16();
            return;
        }
        QString text;
        // Otherwise the first unit begins a zero-terminated UTF-16 string, read one unit at a time
        // until the zero.
        for (std::uint16_t unit = first; unit != 0; unit = u16())
            text.append(QChar(unit));
        name = text;
    }
    // Rounds offset up to a multiple of four: 13 becomes 16, and 16 stays 16.
    void align() { offset = (offset + 3) / 4 * 4; }

    QByteArray bytes;
    std::size_t offset = 0;
};

TEST(PluginLibrary, resourceScriptCompilesToTheSamePropertyList)
{
    const QString windres = QStringLiteral(WINDRES_PATH);
    // An empty WINDRES_PATH means the build found no resource compiler, so the test is skipped
    // rather than failed.
    if (windres.isEmpty())
        GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString res = folder.filePath("zelto3dimporter.res");
    QProcess compiler;
    // The .rc file goes through the C preprocessor in -E mode with input treated as C, and -O res
    // writes the binary resource format that ResReader parses.
    compiler.start(windres, {"--preprocessor=" C_PREPROCESSOR, "--preprocessor-arg=-E", "--preprocessor-arg=-xc",
                             "-i", PROPERTY_LIST_RC, "-O", "res", "-o", res});
    ASSERT_TRUE(compiler.waitForFinished(-1));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardError().toStdString();

    QFile file(res);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<ResourceEntry> entries = ResReader(file.readAll()).entries();

    std::vector<const ResourceEntry*> lists;
    for (const ResourceEntry& entry : entries)
        if (entry.typeName == QString("PIPL"))
            lists.push_back(&entry);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->nameId, std::optional<std::uint16_t>(16001));
    EXPECT_EQ(lists[0]->language, 1033);
    // The same hand-written table as the ELF section, so both builds must carry identical bytes.
    EXPECT_EQ(lists[0]->data, expectedPropertyList);
}

// --- the library in this process, on a simulated host with the call log on

using HostSim::CallRecord;
using HostSim::Host;
using HostSim::MenuCommand;

// One composition, active and most recently used, and a two-null track on the clipboard.
class PluginInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard simulation is reset here and again in TearDown, so no test sees another's
        // clipboard.
        WinClipboardSim::reset();
        QFile track(E2E_FIXTURES_DIR "/two-nulls-crlf.txt");
        ASSERT_TRUE(track.open(QIODevice::ReadOnly));
        // The fixture is read as UTF-8 and placed on the clipboard as UTF-16 text.
        WinClipboardSim::setUnicodeText(QString::fromUtf8(track.readAll()).toStdU16String());
        const HostItemH comp = host.addComposition("Comp 1", {48, 24}, {1, 1});
        host.setActiveItem(comp);
        host.setMostRecentComposition(comp);

        // RTLD_NOW resolves every symbol at load, so a missing import fails here with dlerror's
        // text. RTLD_LOCAL keeps the library's symbols out of the global namespace.
        library = dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // Only the 64-bit entry point is looked up; every test below calls it.
        entry = reinterpret_cast<HostEntryPoint64>(dlsym(library, "EntryPointFunc64"));
        ASSERT_NE(entry, nullptr);
    }

    void TearDown() override
    {
        // Unloaded while the host is current: the registry goes with the library.
        if (library) {
            HostSim::CurrentHost current(host);
            dlclose(library);
        }
        WinClipboardSim::reset();
        host.finish();
        // host.finish() runs after unloading, and any violation the host recorded fails the test
        // here.
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }

    Host host;
    void* library = nullptr;
    HostEntryPoint64 entry = nullptr;
};

// The calls that carry a plug-in id, as their first argument in the call log.
const std::set<std::pair<std::string, int>> callsWithPluginId = {
    {"AEGP Stream Suite:8", 3},   {"AEGP Stream Suite:8", 15},   {"AEGP Register Suite:6", 0},
    {"AEGP Register Suite:6", 1}, {"AEGP Register Suite:6", 2},  {"AEGP Memory Suite:1", 7},
    {"AEGP Utility Suite:7", 0},
};

TEST_F(PluginInProcess, everyCallAfterASecondEntryCarriesTheFirstEntrysId)
{
    ASSERT_EQ(host.callEntryPoint(entry, 7), HOST_ERR_NONE);
    // The second entry, with id 9, returns 1, yet the host still reports 7 as the plug-in's id.
    ASSERT_EQ(host.callEntryPoint(entry, 9), 1);
    EXPECT_EQ(host.pluginId(), std::optional<HostPluginId>(7));

    ASSERT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    ASSERT_EQ(host.menuCommands().size(), 2u);
    // The second entry's command: it was made while the host passed 9.
    const MenuCommand second = host.menuCommands()[1];
    EXPECT_EQ(second.enabled, std::optional<bool>(true));
    bool handled = false;
    EXPECT_EQ(host.runCommandHook(second.number, &handled), HOST_ERR_NONE);
    EXPECT_TRUE(handled);
    host.setMemStats(3, 4096);
    EXPECT_EQ(host.runDeathHook(), HOST_ERR_NONE);

    std::map<std::string, std::set<std::pair<std::string, int>>> idsGiven;
    for (const CallRecord& call : host.calls()) {
        // For each listed call, keeps the detail text up to the first comma or space as the id
        // argument; a detail of "7, ..." gives "7". Calls are grouped by that id.
        if (callsWithPluginId.count({call.suite, call.function}))
            idsGiven[call.detail.substr(0, call.detail.find_first_of(", "))].insert({call.suite, call.function});
    }
    // One key, "7", mapped to the whole set: every listed call happened, and none carried 9.
    EXPECT_EQ(idsGiven, (std::map<std::string, std::set<std::pair<std::string, int>>>{{"7", callsWithPluginId}}));
}

// The host's model fails inside a call the paste makes: the plug-in sees an error code,
// not an exception, and ends the paste as it ends any failed call.
struct ModelFailure {
    const char* name;
    const char* suite;
    int32_t version;
    int function;
    // Expected text after "Parse error: " on stderr for this case.
    std::string parseError;
};

// gtest prints the parameter with this, so failure messages show the case name instead of the
// struct's raw bytes.
void PrintTo(const ModelFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

// Each case starts from PluginInProcess's setup: a loaded library, one composition and the
// clipboard track.
class ModelFailureInPaste : public PluginInProcess, public ::testing::WithParamInterface<ModelFailure> {};

TEST_P(ModelFailureInPaste, endsThePasteWithAParseErrorAndResultOne)
{
    const ModelFailure& failure = GetParam();
    ASSERT_EQ(host.callEntryPoint(entry, 7), HOST_ERR_NONE);
    ASSERT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    ASSERT_EQ(host.menuCommands().size(), 1u);
    const MenuCommand paste = host.menuCommands().front();
    ASSERT_EQ(paste.enabled, std::optional<bool>(true));

    // Arms the host so that this function of this suite version fails on its next call during the
    // paste.
    host.throwInFunction(failure.suite, failure.version, failure.function);
    bool handled = false;
    HostErr result = HOST_ERR_NONE;
    std::string standardError;
    {
        // The capture is scoped to this block, so it ends before its text is compared.
        TestSupport::CerrCapture captured;
        result = host.runCommandHook(paste.number, &handled);
        standardError = captured.text();
    }
    EXPECT_TRUE(handled);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(standardError, "Parse error: " + failure.parseError + "\n");

    int failed = 0;
    for (const CallRecord& call : host.calls())
        failed += call.result == HostSim::kErrHostFailure;
    EXPECT_EQ(failed, 1) << "the failing call returned the host's own error code, once";

    // Faults are cleared so that calls made by the death hook are not failed as well.
    host.clearFaults();
    EXPECT_EQ(host.runDeathHook(), HOST_ERR_NONE);
}

INSTANTIATE_TEST_SUITE_P(
    E2E, ModelFailureInPaste,
    ::testing::Values(ModelFailure{"KeyframeInsert", "AEGP Keyframe Suite", 3, 2,
                                   "MotionDataReceiver: the host did not insert the keyframe"},
                      ModelFailure{"NewNull", "AEGP Comp Suite", 15, 25,
                                   "PasteZeltoCameraCommand: the host did not create the null layer"}),
    TestSupport::caseName);

} // namespace
