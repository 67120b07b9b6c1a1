#ifndef FUZZ_FUZZTEXT_H
#define FUZZ_FUZZTEXT_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <iostream>

namespace FuzzBodies {

// Inputs are UTF-8, so that the dictionary's words and the seeds stay readable;
// invalid sequences become U+FFFD like any other character the readers must survive.
inline QString textFromBytes(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The bytes as UTF-16 units, little-endian as on the clipboard's platform, exactly as they
// stand; an odd last byte is dropped.
inline QString unitsFromBytes(const uint8_t* data, size_t size)
{
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return units;
}

// Takes over a standard stream for one input: what the code under test writes there is
// kept for the checks instead of flooding the fuzzer's output.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream) : stream(stream), saved(stream.rdbuf(buffer.rdbuf())) {}
    ~CapturedStream()
    {
        stream.clear();
        stream.rdbuf(saved);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::string text() const { return buffer.str(); }

private:
    std::ostream& stream;
    std::ostringstream buffer;
    std::streambuf* saved;
};

} // namespace FuzzBodies

#endif
