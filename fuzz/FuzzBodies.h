#ifndef FUZZ_FUZZBODIES_H
#define FUZZ_FUZZBODIES_H

// What each fuzzer does with one input, apart from libFuzzer, so that the regression
// tests run the same code on the inputs the fuzzers found. Each returns an empty string
// when every property held, else a description of the first that did not. A crash, a
// sanitizer report or a hang in the code under test stays what it is.

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzBodies {

// Keyframe sections read one after the other until an exception or the end of the
// text, once with no callbacks and once with callbacks that copy what they receive.
std::string keyframeParser(const uint8_t* data, size_t size);

// The camera-track header reader.
std::string headerParser(const uint8_t* data, size_t size);

// The number conversions of the readers against Qt's general conversions.
std::string textConversions(const uint8_t* data, size_t size);

// The whole paste through the simulated host, with the input as clipboard text.
std::string paste(const uint8_t* data, size_t size);

// The same with the host and the clipboard failing where the first four bytes say.
std::string pasteWithFaults(const uint8_t* data, size_t size);

} // namespace FuzzBodies

#endif
