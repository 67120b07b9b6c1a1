#ifndef HOSTSIM_PROGRAM_JSONWRITER_H
#define HOSTSIM_PROGRAM_JSONWRITER_H

// A small streaming JSON writer: compact output, written as it goes, so a project
// of millions of keyframes costs one pass. Doubles are written in their shortest
// form that reads back to the same value; JSON has no NaN or infinity, so those
// are written as null.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace HostSim {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out);
    // Flushes what is still buffered.
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Hands the buffered text to the stream.
    void flush();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object, before each value.
    void key(std::string_view name);

    void value(std::string_view text); // UTF-8; invalid bytes become U+FFFD
    void value(const char* text) { value(std::string_view(text)); }
    void value(std::int64_t number);
    void value(std::int32_t number) { value(std::int64_t(number)); }
    void value(std::uint32_t number) { value(std::int64_t(number)); }
    void value(double number);
    void value(bool flag);
    void null();

private:
    void separate();
    void appendNumber(double value);
    void appendNumber(std::int64_t value);

    std::ostream& out;
    // Text is gathered here and handed on in large pieces: a keyframe is a few dozen
    // characters, and a stream write per character costs more than the writing.
    std::string buffer;
    // One entry per open object or array: whether it has a member yet.
    std::vector<bool> hasMember;
    bool afterKey = false;
};

// The text as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);
// Length of the well-formed UTF-8 character at the start of text, 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text);
// The shortest decimal form that reads back as the same double.
std::string shortestDouble(double number);

} // namespace HostSim

#endif
