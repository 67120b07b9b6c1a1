/*
 * Builds compact JSON in a string buffer and hands it to the stream in pieces of about 64 KiB.
 * Every key, value and begin call goes through separate(), which flushes a full buffer, puts a
 * comma before each member of the open object or array except the first, and puts nothing right
 * after a key. hasMember is a stack with one flag per open container, so each end call must match
 * an earlier begin. Strings pass through appendEscaped, and the destructor flushes what is left.
 */
#include "hostsim/program/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace HostSim {

namespace {

void appendEscaped(std::string& result, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': result += "\\\""; ++i; continue;
        case '\\': result += "\\\\"; ++i; continue;
        case '\b': result += "\\b"; ++i; continue;
        case '\f': result += "\\f"; ++i; continue;
        case '\n': result += "\\n"; ++i; continue;
        case '\r': result += "\\r"; ++i; continue;
        case '\t': result += "\\t"; ++i; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            result += "\\u00";
            result += hex[c >> 4];
            result += hex[c & 0xf];
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) {
            result += "\\ufffd";
            ++i;
            continue;
        }
        result.append(text.substr(i, length));
        i += length;
    }
}

} // namespace

std::size_t utf8SequenceLength(std::string_view text)
{
    // text must not be empty: byte(0) is read without a check, and both callers pass a suffix that
    // starts inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // These bounds on the second byte reject overlong forms, surrogates and values past
        // U+10FFFF; "\xed\xa0\x80" (U+D800) fails because a0 is above 9f.
        if (lead == 0xe0)
            low = 0xa0;
        if (lead == 0xed) // no surrogates
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

std::string jsonString(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    appendEscaped(result, text);
    result += '"';
    return result;
}

std::string shortestDouble(double number)
{
    char buffer[32];
    // With no format given, to_chars writes the shortest form that reads back exactly; "null"
    // comes back only when 32 characters are not enough.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (error != std::errc())
        return "null";
    return std::string(buffer, end);
}

namespace {
// The check comes before an item is added, so the buffer can pass this size by one item; the
// constructor reserves 1024 more for that.
constexpr std::size_t flushThreshold = 1 << 16;
}

JsonWriter::JsonWriter(std::ostream& out) : out(out)
{
    buffer.reserve(flushThreshold + 1024);
}

JsonWriter::~JsonWriter()
{
    flush();
}

void JsonWriter::flush()
{
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
}

void JsonWriter::separate()
{
    if (buffer.size() >= flushThreshold)
        flush();
    // After a key the value follows the colon directly, and key's own call has already marked the
    // container as having a member.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!hasMember.empty()) {
        if (hasMember.back())
            buffer += ',';
        hasMember.back() = true;
    }
}

void JsonWriter::beginObject()
{
    separate();
    buffer += '{';
    hasMember.push_back(false);
}

void JsonWriter::endObject()
{
    // No separate() call: a closing bracket needs no comma, and a flush waits for the next item.
    hasMember.pop_back();
    buffer += '}';
}

void JsonWriter::beginArray()
{
    separate();
    buffer += '[';
    hasMember.push_back(false);
}

void JsonWriter::endArray()
{
    hasMember.pop_back();
    buffer += ']';
}

void JsonWriter::key(std::string_view name)
{
    separate();
    buffer += '"';
    appendEscaped(buffer, name);
    buffer += "\":";
    afterKey = true;
}

void JsonWriter::value(std::string_view text)
{
    separate();
    buffer += '"';
    appendEscaped(buffer, text);
    buffer += '"';
}

void JsonWriter::value(std::int64_t value)
{
    separate();
    appendNumber(value);
}

void JsonWriter::value(double value)
{
    separate();
    appendNumber(value);
}

void JsonWriter::value(bool flag)
{
    separate();
    buffer += flag ? "true" : "false";
}

void JsonWriter::null()
{
    separate();
    buffer += "null";
}

void JsonWriter::appendNumber(double value)
{
    if (!std::isfinite(value)) {
        buffer += "null";
        return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    buffer.append(text, result.ptr);
}

void JsonWriter::appendNumber(std::int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    buffer.append(text, result.ptr);
}

} // namespace HostSim
