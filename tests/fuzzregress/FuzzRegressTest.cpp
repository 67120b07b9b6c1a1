// Replays every input the fuzzers found, and the inputs built here that they can't reach
// (too large for them), through the fuzzers' bodies: each property they check must hold.

#include "fuzz/FuzzBodies.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

typedef std::string (*Body)(const uint8_t*, size_t);

struct NamedBody {
    const char* name;
    Body body;
};

const NamedBody bodies[] = {
    {"keyframeparser", &FuzzBodies::keyframeParser},
    {"headerparser", &FuzzBodies::headerParser},
    {"textconversions", &FuzzBodies::textConversions},
    {"paste", &FuzzBodies::paste},
    {"pastefaults", &FuzzBodies::pasteWithFaults},
};

struct Case {
    std::string body;
    std::filesystem::path file;
};

// Which body replays which input, relative to the regression folder.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.body << " on " << c.file.lexically_relative(ZELTO_FUZZREGRESS_DIR).generic_string();
}

std::vector<Case> foundInputs()
{
    std::vector<Case> cases;
    for (const NamedBody& body : bodies) {
        const std::filesystem::path folder = std::filesystem::path(ZELTO_FUZZREGRESS_DIR) / body.name;
        if (!std::filesystem::is_directory(folder))
            continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            for (const NamedBody& replayer : bodies)
                cases.push_back({replayer.name, file});
    }
    return cases;
}

std::string run(const std::string& bodyName, const std::string& input)
{
    for (const NamedBody& body : bodies)
        if (bodyName == body.name)
            return body.body(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    return "no body " + bodyName;
}

class FoundInput : public ::testing::TestWithParam<Case> {};

TEST_P(FoundInput, KeepsEveryProperty)
{
    std::ifstream in(GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file;
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("", run(GetParam().body, input));
}

// "<body>_<folder>_<file name>", in the characters a test name may hold.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return TestSupport::gtestName(info.param.body + "_" + info.param.file.parent_path().filename().string() + "_"
                                  + info.param.file.stem().string());
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FoundInput, ::testing::ValuesIn(foundInputs()), caseName);

// Inputs too large for the fuzzers to write, which they must survive within their limits.

// The fuzzers' -rss_limit_mb.
constexpr long fuzzerMemoryLimitKiB = 2048L * 1024L;

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const char* const trackHeaderWithoutNulls = "*Zelto 3D Track Importer 1.0 Data\n*FilmSize: 36\n*FocalLength: 35\n"
                                            "*NumberOfNulls: 0\n*EndHeader\n";
const char* const sectionHead = "Adobe After Effects 6.0 Keyframe Data\n\n\tUnits Per Second\t24\n"
                                "\tSource Width\t1920\n\tSource Height\t1080\n\tSource Pixel Aspect Ratio\t1\n"
                                "\tComp Pixel Aspect Ratio\t1\n\n\n";

// A camera section whose one "Position" block has this many rows; nothing follows it
// but the empty line a track without nulls needs.
std::string cameraSectionWithRows(int rows)
{
    std::string text = sectionHead;
    text += "Transform\tPosition\n\tFrame\tX pixels\tY pixels\tZ pixels\n";
    for (int i = 0; i < rows; ++i)
        text += "\t" + std::to_string(i) + "\t" + std::to_string(i) + ".5\t-" + std::to_string(i) + "\t0\n";
    text += "\nEnd of Keyframe Data\n\n";
    return text;
}

TEST(LargeInput, MillionRowBlockPastesWithinTheFuzzersMemoryLimit)
{
    const std::string input = trackHeaderWithoutNulls + cameraSectionWithRows(1000000);
    EXPECT_EQ("", run("paste", input));
    EXPECT_LT(peakMemoryKiB(), fuzzerMemoryLimitKiB);
}

TEST(LargeInput, MillionRowBlockParsesWithinTheFuzzersMemoryLimit)
{
    EXPECT_EQ("", run("keyframeparser", cameraSectionWithRows(1000000)));
    EXPECT_LT(peakMemoryKiB(), fuzzerMemoryLimitKiB);
}

} // namespace
