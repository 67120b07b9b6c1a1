#pragma once

// Writes synthetic camera-track texts: a camera orbiting a handful of nulls, in the
// clipboard layout that the importer pastes. Used for examples, fuzz seeds and load tests.

#include <cstdint>
#include <string>
#include <vector>

namespace TrackGen {

struct Options {
    std::uint32_t frames = 72;        // rows per property block, frame numbers 0..frames-1
    std::uint32_t nulls = 4;
    std::uint32_t namedNulls = 2;     // the first this many get a name line in the header
    std::vector<std::string> nullNames; // names for the named nulls; missing ones become "Tracker A", ...
    double fps = 24.0;                // units per second of every section
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    double filmSize = 36.0;
    double focalLength = 35.0;
    std::string lineEnd = "\n";       // "\n" or "\r\n"
    std::uint64_t seed = 1;
    int decimals = 4;                 // at most this many; trailing zeros are dropped
};

// Throws std::invalid_argument when the options cannot give a text the importer accepts.
void validate(const Options& options);

// The default name of the named null at this position: "Tracker A" ... "Tracker Z", "Tracker AA", ...
std::string defaultTrackerName(std::uint32_t index);

// Appends the whole track to out (UTF-8). Calls validate first.
void generate(const Options& options, std::string& out);
std::string generate(const Options& options);

} // namespace TrackGen
