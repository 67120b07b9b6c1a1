#include "hostsim/program/ClipboardFile.h"

#include <QByteArrayView>
#include <QChar>
#include <QStringDecoder>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace HostSim {

namespace {

// The bytes as read, kept until the whole text is known to fit.
struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// Checks UTF-8 as it arrives, piece by piece, and counts the UTF-16 units it will make.
class Utf8Scanner {
public:
    // False at the first byte that is no part of a UTF-8 character; invalidOffset() then
    // says where that character begins. Units are counted at a character's first byte, so
    // a character that would not fit shows in the count before its last byte is read.
    bool scan(const unsigned char* data, std::size_t size)
    {
        std::size_t i = 0;
        while (i < size) {
            if (pending == 0) {
                i = skipAscii(data, size, i);
                if (i == size)
                    break;
                if (!lead(data[i], offset + std::int64_t(i)))
                    return fail(offset + std::int64_t(i));
            } else {
                if (data[i] < low || data[i] > high)
                    return fail(sequenceStart);
                --pending;
                low = 0x80;
                high = 0xbf;
            }
            ++i;
        }
        offset += std::int64_t(size);
        return true;
    }

    // False when the text ends inside a character.
    bool finish() { return pending == 0 || fail(sequenceStart); }

    std::int64_t units() const { return unitCount; }
    std::int64_t invalidOffset() const { return invalid; }
    const std::optional<std::int64_t>& firstNul() const { return nul; }

private:
    // Plain ASCII eight bytes at a time: a long track is almost nothing else.
    std::size_t skipAscii(const unsigned char* data, std::size_t size, std::size_t i)
    {
        constexpr std::uint64_t highBits = 0x8080808080808080u;
        constexpr std::uint64_t ones = 0x0101010101010101u;
        while (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (word & highBits)
                break;
            if (!nul && ((word - ones) & ~word & highBits))
                noteNul(data, i, i + 8);
            unitCount += 8;
            i += 8;
        }
        while (i < size && data[i] < 0x80) {
            if (!nul && data[i] == 0)
                nul = offset + std::int64_t(i);
            ++unitCount;
            ++i;
        }
        return i;
    }

    void noteNul(const unsigned char* data, std::size_t from, std::size_t to)
    {
        const void* at = std::memchr(data + from, 0, to - from);
        nul = offset + (static_cast<const unsigned char*>(at) - data);
    }

    // Ranges of the second byte exclude overlong forms, surrogates and code points past U+10FFFF.
    bool lead(unsigned char byte, std::int64_t at)
    {
        sequenceStart = at;
        if (byte >= 0xc2 && byte <= 0xdf) {
            pending = 1;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            pending = 2;
            low = byte == 0xe0 ? 0xa0 : 0x80;
            high = byte == 0xed ? 0x9f : 0xbf;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            pending = 3;
            low = byte == 0xf0 ? 0x90 : 0x80;
            high = byte == 0xf4 ? 0x8f : 0xbf;
            ++unitCount; // a surrogate pair
        } else {
            return false;
        }
        ++unitCount;
        return true;
    }

    bool fail(std::int64_t at)
    {
        invalid = at;
        return false;
    }

    std::int64_t offset = 0; // bytes scanned before this piece
    std::int64_t unitCount = 0;
    int pending = 0; // continuation bytes still to come
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    std::int64_t sequenceStart = 0;
    std::int64_t invalid = -1;
    std::optional<std::int64_t> nul;
};

// Where a byte offset falls for a person: lines end at "\n", as the plug-in reads them;
// columns count characters, from 1.
std::string describePosition(const std::vector<Chunk>& chunks, std::int64_t byteOffset)
{
    std::int64_t line = 1;
    std::int64_t column = 1;
    std::int64_t left = byteOffset;
    for (const Chunk& chunk : chunks) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(left, std::int64_t(chunk.size)));
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char byte = static_cast<unsigned char>(chunk.bytes[i]);
            if (byte == '\n') {
                ++line;
                column = 1;
            } else if ((byte & 0xc0) != 0x80) {
                ++column;
            }
        }
        left -= std::int64_t(count);
        if (left == 0)
            break;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte offset " +
           std::to_string(byteOffset) + ")";
}

enum class Utf16Look { No, LittleEndianMark, BigEndianMark, LittleEndian, BigEndian };

// How many of the first bytes tell UTF-16 apart.
constexpr std::size_t headSize = 64;

// UTF-16 of mostly Latin text has a zero in every other byte; the byte-order marks
// FF FE and FE FF can't start UTF-8 at all.
Utf16Look utf16Look(const std::vector<Chunk>& chunks)
{
    std::string head;
    for (auto chunk = chunks.begin(); chunk != chunks.end() && head.size() < headSize; ++chunk)
        head.append(chunk->bytes.get(), std::min<std::size_t>(chunk->size, headSize - head.size()));
    if (head.compare(0, 2, "\xff\xfe") == 0)
        return Utf16Look::LittleEndianMark;
    if (head.compare(0, 2, "\xfe\xff") == 0)
        return Utf16Look::BigEndianMark;
    const std::size_t pairs = head.size() / 2;
    if (pairs < 2)
        return Utf16Look::No;
    std::size_t zeroFirst = 0;
    std::size_t zeroSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool firstZero = head[2 * i] == 0;
        const bool secondZero = head[2 * i + 1] == 0;
        zeroFirst += firstZero && !secondZero;
        zeroSecond += secondZero && !firstZero;
    }
    // Two at least: one NUL in a few bytes of UTF-8 is no pattern.
    if (zeroSecond >= 2 && zeroSecond * 2 >= pairs && zeroFirst == 0)
        return Utf16Look::LittleEndian;
    if (zeroFirst >= 2 && zeroFirst * 2 >= pairs && zeroSecond == 0)
        return Utf16Look::BigEndian;
    return Utf16Look::No;
}

const char* byteOrderName(Utf16Look look)
{
    return look == Utf16Look::LittleEndian || look == Utf16Look::LittleEndianMark ? "little-endian" : "big-endian";
}

// A fault at the very start stops the reading before the bytes that show UTF-16: a few more are read.
void readHead(int fd, std::vector<Chunk>& chunks)
{
    std::size_t have = 0;
    for (const Chunk& chunk : chunks)
        have += chunk.size;
    if (have >= headSize)
        return;
    Chunk more{std::unique_ptr<char[]>(new char[headSize - have]), 0};
    while (more.size < headSize - have) {
        const ssize_t count = ::read(fd, more.bytes.get() + more.size, headSize - have - more.size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        more.size += std::size_t(count);
    }
    chunks.push_back(std::move(more));
}

std::string notUtf8Message(int fd, const std::string& what, std::vector<Chunk>& chunks, std::int64_t invalidOffset)
{
    readHead(fd, chunks);
    const Utf16Look look = utf16Look(chunks);
    switch (look) {
    case Utf16Look::LittleEndianMark:
    case Utf16Look::BigEndianMark:
        return what + " is UTF-16 text (it starts with a " + byteOrderName(look) +
               " byte-order mark); hostsim reads UTF-8 only";
    case Utf16Look::LittleEndian:
    case Utf16Look::BigEndian:
        return what + " is not UTF-8 text: it looks like UTF-16 (" + byteOrderName(look) +
               ") without a byte-order mark; hostsim reads UTF-8 only";
    case Utf16Look::No:
        break;
    }
    return what + " is not UTF-8 text: invalid UTF-8 at " + describePosition(chunks, invalidOffset);
}

std::u16string decode(std::vector<Chunk>& chunks, std::int64_t units, std::size_t chunkSize)
{
    // The decoder asks for room for a whole piece past where it writes; a piece holds
    // at most chunkSize bytes and so makes at most that many units.
    std::u16string text(std::size_t(units) + chunkSize + 1, u'\0');
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QChar* const begin = reinterpret_cast<QChar*>(text.data());
    QChar* end = begin;
    for (Chunk& chunk : chunks) {
        end = decoder.appendToBuffer(end, QByteArrayView(chunk.bytes.get(), qsizetype(chunk.size)));
        chunk.bytes.reset(); // the bytes are not needed twice
    }
    text.resize(std::size_t(end - begin));
    return text;
}

} // namespace

ClipboardFile readClipboardFile(int fd, const std::string& what, std::int64_t maxUnits, std::size_t chunkSize)
{
    std::vector<Chunk> chunks;
    Utf8Scanner scanner;
    for (;;) {
        if (chunks.empty() || chunks.back().size == chunkSize)
            chunks.push_back(Chunk{std::unique_ptr<char[]>(new char[chunkSize]), 0});
        Chunk& chunk = chunks.back();
        // Each byte makes at most one unit, so asking for no more than still fit never
        // reads past the character that goes over.
        const std::size_t room = std::size_t(
            std::min<std::int64_t>(std::int64_t(chunkSize - chunk.size), maxUnits + 1 - scanner.units()));
        const ssize_t count = ::read(fd, chunk.bytes.get() + chunk.size, room);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw ClipboardFileError("cannot read " + what + ": " + std::strerror(errno));
        }
        if (count == 0)
            break;
        const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.bytes.get() + chunk.size);
        chunk.size += std::size_t(count);
        // Whatever follows a fault, the text is not UTF-8: reading on would only cost.
        if (!scanner.scan(bytes, std::size_t(count)))
            throw ClipboardFileError(notUtf8Message(fd, what, chunks, scanner.invalidOffset()));
        if (scanner.units() > maxUnits)
            throw ClipboardFileError(what + " is too long for the clipboard: more than " + std::to_string(maxUnits) +
                                     " UTF-16 units");
    }
    if (!scanner.finish())
        throw ClipboardFileError(notUtf8Message(fd, what, chunks, scanner.invalidOffset()));

    ClipboardFile file;
    if (const auto nul = scanner.firstNul()) {
        file.warnings.push_back("the clipboard text ends at the NUL character at " + describePosition(chunks, *nul) +
                                "; the plug-in sees only what comes before it");
        const Utf16Look look = utf16Look(chunks);
        if (look == Utf16Look::LittleEndian || look == Utf16Look::BigEndian)
            file.warnings.push_back(std::string("the clipboard text looks like UTF-16 (") + byteOrderName(look) +
                                    ") without a byte-order mark; hostsim reads UTF-8 only");
    }
    file.text = decode(chunks, scanner.units(), chunkSize);
    return file;
}

} // namespace HostSim
