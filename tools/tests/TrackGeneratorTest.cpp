// Structural checks of generated tracks, made with a reader of their own so that the
// generator can be trusted independently of the importer's parser.

#include "TrackGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Fields = std::vector<std::string>;

// Splits at the line end; a text that ends in a line end gives no extra empty line.
Lines splitLines(const std::string& text, const std::string& lineEnd)
{
    // "a\nb\n" gives {"a", "b"}, and "a\n\n" gives {"a", ""}; that final empty entry is how the
    // trailing empty line of a track without nulls shows up.
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(lineEnd, start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + lineEnd.size();
    }
    return lines;
}

// Tab-separated fields with empty ones dropped, as the importer reads them.
Fields fields(const std::string& line)
{
    // "\t0\t1.5" gives {"0", "1.5"}; the <= also takes the piece after the last tab, and an empty
    // line gives no fields at all.
    Fields out;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start)
            out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool isNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod must consume the whole text, so "1.5x" is rejected.
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// A block's head line and the number of values in each of its rows.
struct Block {
    std::string head;
    int values;
};

// Same order as writeSection; the camera's zoom block is appended after these.
const std::vector<Block> kNullBlocks = {{"Transform\tPosition", 3},
                                        {"Transform\tScale", 3},
                                        {"Transform\tX Rotation", 1},
                                        {"Transform\tY Rotation", 1},
                                        {"Transform\tRotation", 1}};

// Checks one section starting at lines[at]; returns the index of the line after its end line.
std::size_t checkSection(const Lines& lines, std::size_t at, const TrackGen::Options& options, bool camera)
{
    // Throws instead of indexing past the end, so a truncated text fails the test with an
    // exception.
    auto line = [&](std::size_t i) -> const std::string& {
        if (i >= lines.size())
            throw std::out_of_range("text ends inside a section");
        return lines[i];
    };
    // Expected layout: banner, empty line, five header rows at at+2 to at+6, two empty lines, then
    // the blocks from at+9.
    EXPECT_EQ(line(at), "Adobe After Effects 6.0 Keyframe Data");
    EXPECT_EQ(line(at + 1), "");
    const char* names[] = {"Units Per Second", "Source Width", "Source Height",
                           "Source Pixel Aspect Ratio", "Comp Pixel Aspect Ratio"};
    for (int i = 0; i < 5; ++i) {
        const Fields f = fields(line(at + 2 + i));
        EXPECT_EQ(f.size(), 2u) << line(at + 2 + i);
        if (f.size() == 2) {
            EXPECT_EQ(f[0], names[i]);
            EXPECT_TRUE(isNumber(f[1])) << f[1];
        }
    }
    // exact writes the shortest form that reads back to the same double, so the value must compare
    // equal to options.fps.
    EXPECT_EQ(std::atof(fields(line(at + 2)).at(1).c_str()), options.fps);
    EXPECT_EQ(fields(line(at + 3)).at(1), std::to_string(options.width));
    EXPECT_EQ(fields(line(at + 4)).at(1), std::to_string(options.height));
    EXPECT_EQ(line(at + 7), "");
    EXPECT_EQ(line(at + 8), "");
    std::size_t i = at + 9;

    std::vector<Block> blocks = kNullBlocks;
    if (camera)
        blocks.push_back({"Camera Options\tZoom", 1});
    for (const Block& block : blocks) {
        EXPECT_EQ(line(i++), block.head);
        const Fields columns = fields(line(i++));
        EXPECT_FALSE(columns.empty());
        if (!columns.empty()) {
            EXPECT_EQ(columns[0], "Frame");
        }
        std::uint32_t rows = 0;
        // Rows run until the first line with no fields, which is the empty line that ends the
        // block.
        while (!fields(line(i)).empty()) {
            const std::string& row = line(i++);
            EXPECT_EQ(row[0], '\t') << row;
            const Fields f = fields(row);
            EXPECT_EQ(f.size(), static_cast<std::size_t>(block.values) + 1) << block.head << ": " << row;
            // Frame numbers must run 0, 1, 2, ... with no gaps.
            EXPECT_EQ(f.at(0), std::to_string(rows)) << block.head;
            for (std::size_t v = 1; v < f.size(); ++v)
                EXPECT_TRUE(isNumber(f[v])) << row;
            ++rows;
        }
        EXPECT_EQ(line(i++), "") << block.head << ": the terminator is an empty line";
        EXPECT_EQ(rows, options.frames) << block.head;
    }
    EXPECT_EQ(line(i++), "End of Keyframe Data");
    return i;
}

// Checks the whole track; returns the names of the header's null-object lines.
Fields checkTrack(const std::string& text, const TrackGen::Options& options)
{
    // Splitting at the configured line end means that a stray CR in a CR LF text would stay on a
    // line and break the comparisons.
    const Lines lines = splitLines(text, options.lineEnd);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.at(0), "*Zelto 3D Track Importer 1.0 Data");

    Fields names;
    std::size_t i = 1;
    bool sawFilm = false, sawFocal = false, sawCount = false;
    for (; i < lines.size() && lines[i] != "*EndHeader"; ++i) {
        const std::string& l = lines[i];
        if (l.rfind("*NullObject: ", 0) == 0) {
            // 13 is the length of "*NullObject: "; name lines are taken before the colon check
            // because names may contain colons.
            names.push_back(l.substr(13));
            continue;
        }
        const std::size_t colon = l.find(':');
        EXPECT_NE(colon, std::string::npos) << l;
        // Every other header line must hold exactly one colon.
        EXPECT_EQ(l.find(':', colon + 1), std::string::npos) << l;
        // atof skips the blank after the colon.
        const double value = std::atof(l.c_str() + colon + 1);
        if (l.rfind("*FilmSize", 0) == 0) {
            sawFilm = true;
            EXPECT_EQ(value, options.filmSize);
        } else if (l.rfind("*FocalLength:", 0) == 0) {
            sawFocal = true;
            EXPECT_EQ(value, options.focalLength);
        } else if (l.rfind("*NumberOfNulls:", 0) == 0) {
            sawCount = true;
            EXPECT_EQ(value, options.nulls);
        } else {
            ADD_FAILURE() << "unexpected header line: " << l;
        }
    }
    EXPECT_TRUE(sawFilm && sawFocal && sawCount);
    EXPECT_LT(i, lines.size()) << "no *EndHeader";
    EXPECT_EQ(names.size(), options.namedNulls);

    // The camera's section starts on the line after *EndHeader; each check returns where the next
    // section begins.
    std::size_t next = i + 1;
    next = checkSection(lines, next, options, true);
    for (std::uint32_t n = 0; n < options.nulls; ++n)
        next = checkSection(lines, next, options, false);

    const std::string endLine = "End of Keyframe Data" + options.lineEnd;
    // With nulls, the text must end right after the last section's end line and its line end.
    if (options.nulls > 0) {
        EXPECT_EQ(next, lines.size());
        EXPECT_EQ(text.compare(text.size() - endLine.size(), endLine.size(), endLine), 0)
            << "nothing but the line end may follow the last section";
    } else {
        // One empty line, so that text remains after the camera's section.
        EXPECT_EQ(next + 1, lines.size());
        EXPECT_EQ(lines.at(next), "");
        // The end line followed by one more line end, which is the empty line.
        const std::string tail = endLine + options.lineEnd;
        EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
    }
    return names;
}

// The defaults give 72 frames and 4 nulls, of which 2 are named, so the names fall back to A and
// B.
TEST(TrackGenerator, DefaultTrackIsWellFormed)
{
    TrackGen::Options options;
    const std::string text = TrackGen::generate(options);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const Fields names = checkTrack(text, options);
    EXPECT_EQ(names, (Fields{"Tracker A", "Tracker B"}));
}

TEST(TrackGenerator, CrlfLineEndsEverywhere)
{
    TrackGen::Options options;
    options.frames = 10;
    options.nulls = 3;
    options.namedNulls = 1;
    options.lineEnd = "\r\n";
    const std::string text = TrackGen::generate(options);
    // Each LF must follow a CR, and each CR must precede an LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    checkTrack(text, options);
}

TEST(TrackGenerator, NoNullsLeavesOneEmptyLine)
{
    TrackGen::Options options;
    options.frames = 5;
    options.nulls = 0;
    // namedNulls must drop to 0 as well, because validate rejects more named nulls than nulls.
    options.namedNulls = 0;
    checkTrack(TrackGen::generate(options), options);
    options.lineEnd = "\r\n";
    checkTrack(TrackGen::generate(options), options);
}

TEST(TrackGenerator, ManyNullsOddRateAndGivenNames)
{
    TrackGen::Options options;
    options.frames = 3;
    options.nulls = 7;
    options.namedNulls = 3;
    // Names with a colon and a non-ASCII letter; the third named null falls back to
    // defaultTrackerName(2), which is "Tracker C".
    options.nullNames = {"Left: corner", "Über"};
    options.fps = 29.97;
    options.width = 1280;
    options.height = 720;
    options.filmSize = 24.89;
    options.focalLength = 50.5;
    const Fields names = checkTrack(TrackGen::generate(options), options);
    EXPECT_EQ(names, (Fields{"Left: corner", "Über", "Tracker C"}));
}

TEST(TrackGenerator, SingleFrameAndNoFrames)
{
    TrackGen::Options options;
    options.frames = 1;
    checkTrack(TrackGen::generate(options), options);
    options.frames = 0;
    // With zero frames, each block keeps its head, its column line and its terminator, and has no
    // rows.
    checkTrack(TrackGen::generate(options), options);
}

TEST(TrackGenerator, SeedDecidesTheMotion)
{
    TrackGen::Options options;
    options.seed = 42;
    const std::string a = TrackGen::generate(options);
    // The same seed gives the same text, and a different seed gives a different one.
    EXPECT_EQ(a, TrackGen::generate(options));
    options.seed = 43;
    EXPECT_NE(a, TrackGen::generate(options));
}

TEST(TrackGenerator, ValuesHaveAtMostTheGivenDecimals)
{
    TrackGen::Options options;
    options.frames = 20;
    options.decimals = 2;
    const Lines lines = splitLines(TrackGen::generate(options), options.lineEnd);
    std::size_t checked = 0;
    for (const std::string& l : lines) {
        // Skips empty lines, lines without a leading tab, and column lines; the tab-led section
        // header rows are checked too, and their values pass.
        if (l.empty() || l[0] != '\t' || fields(l).at(0) == "Frame")
            continue;
        const Fields f = fields(l);
        for (std::size_t v = 1; v < f.size(); ++v) {
            const std::size_t dot = f[v].find('.');
            if (dot != std::string::npos) {
                EXPECT_LE(f[v].size() - dot - 1, 2u) << f[v];
                EXPECT_NE(f[v].back(), '0') << f[v];
            }
            EXPECT_NE(f[v], "-0");
            ++checked;
        }
    }
    // Makes sure the loop actually checked some values.
    EXPECT_GT(checked, 0u);
}

TEST(TrackGenerator, RejectsOptionsTheImporterCannotTake)
{
    auto rejected = [](auto change) {
        TrackGen::Options options;
        change(options);
        EXPECT_THROW(TrackGen::generate(options), std::invalid_argument);
    };
    rejected([](TrackGen::Options& o) { o.namedNulls = o.nulls + 1; });
    rejected([](TrackGen::Options& o) { o.nullNames = {"a", "b", "c"}; });
    rejected([](TrackGen::Options& o) { o.nullNames = {"two\nlines"}; });
    rejected([](TrackGen::Options& o) { o.fps = 0; });
    rejected([](TrackGen::Options& o) { o.width = 0; });
    rejected([](TrackGen::Options& o) { o.filmSize = -1; });
    rejected([](TrackGen::Options& o) { o.lineEnd = "\r"; });
    // One more than the largest signed 32-bit integer.
    rejected([](TrackGen::Options& o) { o.frames = 0x80000000u; });
}

TEST(TrackGenerator, DefaultTrackerNames)
{
    EXPECT_EQ(TrackGen::defaultTrackerName(0), "Tracker A");
    EXPECT_EQ(TrackGen::defaultTrackerName(25), "Tracker Z");
    // 26 is the first index that needs two letters.
    EXPECT_EQ(TrackGen::defaultTrackerName(26), "Tracker AA");
    EXPECT_EQ(TrackGen::defaultTrackerName(27), "Tracker AB");
}

} // namespace
