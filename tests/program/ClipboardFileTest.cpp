// The clipboard input as hostsim reads it: UTF-8 to UTF-16 units unchanged, a length
// bound that stops the reading itself, and messages that say where the text goes wrong.

#include "hostsim/program/ClipboardFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using HostSim::ClipboardFile;
using HostSim::ClipboardFileError;
using HostSim::readClipboardFile;

// Bytes in an unnamed file, read through its descriptor from the start.
class ByteFile {
public:
    // std::tmpfile gives an unnamed file that is removed on close. The bytes go in through stdio
    // and must be flushed before readClipboardFile reads the descriptor directly. The rewind is
    // needed because writing left the shared offset at the end, where a read would find nothing.
    explicit ByteFile(const std::string& bytes) : file(std::tmpfile())
    {
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fflush(file);
        ::lseek(fd(), 0, SEEK_SET);
    }
    // Closing the stream also closes the descriptor that fd() hands out, so nothing may read it
    // after the ByteFile is gone.
    ~ByteFile() { std::fclose(file); }
    // Copying is deleted because two owners would close the one stream twice.
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    int fd() const { return fileno(file); }
    // Seeking by 0 from the current position reports how far the reader consumed the descriptor
    // without moving it.
    off_t position() const { return ::lseek(fd(), 0, SEEK_CUR); }

private:
    std::FILE* file;
};

// Pieces of one, two and three bytes split every multi-byte character somewhere.
const std::size_t pieceSizes[] = {1, 2, 3, 1 << 20};

// "standard input" is the source name that starts every error message. The default bound of 1000
// units is larger than any text in the tables.
ClipboardFile read(const std::string& bytes, std::size_t pieceSize, std::int64_t maxUnits = 1000)
{
    ByteFile file(bytes);
    return readClipboardFile(file.fd(), "standard input", maxUnits, pieceSize);
}

// Turns the outcome into a comparable string: the ClipboardFileError message, or "no error" when
// reading succeeds. Any other exception escapes and fails the test.
std::string errorOf(const std::string& bytes, std::size_t pieceSize, std::int64_t maxUnits = 1000)
{
    try {
        read(bytes, pieceSize, maxUnits);
    } catch (const ClipboardFileError& error) {
        return error.what();
    }
    return "no error";
}

// bytes is the file content, and text is the UTF-16 string it must decode to.
struct TextCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

class ClipboardText : public testing::TestWithParam<TextCase> {};

TEST_P(ClipboardText, keepsEveryCharacterAsItStands)
{
    // Each piece size must give the same text with no warnings, so the decoding cannot depend on
    // where a read splits a character.
    for (const std::size_t pieceSize : pieceSizes) {
        const ClipboardFile file = read(GetParam().bytes, pieceSize);
        EXPECT_EQ(file.text, GetParam().text) << "pieces of " << pieceSize;
        EXPECT_EQ(file.warnings, std::vector<std::string>()) << "pieces of " << pieceSize;
    }
}

// Carriage returns, line feeds and a leading byte order mark come through unchanged rather than
// being normalised or dropped. A character outside the basic plane becomes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    ClipboardFile, ClipboardText,
    testing::Values(TextCase{"empty", "", u""},
                    TextCase{"line ends of every kind stay", "a\r\nb\rc\n", u"a\r\nb\rc\n"},
                    TextCase{"byte order mark stays", "\xef\xbb\xbf*Z", u"\ufeff*Z"},
                    TextCase{"two and three byte characters", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
                    TextCase{"character outside the basic plane as a surrogate pair", "a\xf0\x9f\x98\x80z",
                             u"a\U0001F600z"},
                    TextCase{"highest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"}),
    [](const testing::TestParamInfo<TextCase>& info) {
        // Gtest accepts only letters, digits and underscores in test names, so every other
        // character of the case name, spaces included, becomes an underscore.
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// --- the length bound: UTF-16 units, counted exactly

struct BoundCase {
    const char* what;
    std::string bytes;
    // The most UTF-16 units the text may have. fits says whether reading must succeed.
    std::int64_t maxUnits;
    bool fits;
};

TEST(ClipboardFile, boundCountsUtf16UnitsNotBytes)
{
    // With a bound of 4, four three-byte characters fit because they are 12 bytes but only 4
    // units. Two letters plus a surrogate pair make 4 and fit, while three letters plus one make 5
    // and fail. NUL characters count like any other, and a bound of 0 admits only empty text.
    const BoundCase cases[] = {
        {"exactly the bound in ASCII", "abcd", 4, true},
        {"one over in ASCII", "abcde", 4, false},
        {"three-byte characters are one unit each", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 4, true},
        {"a surrogate pair that just fits", "ab\xf0\x9f\x98\x80", 4, true},
        {"a surrogate pair whose second unit is over", "abc\xf0\x9f\x98\x80", 4, false},
        {"NUL characters count like any other", std::string(5, '\0'), 4, false},
        {"nothing fits a bound of 0", "a", 0, false},
        {"empty text fits a bound of 0", "", 0, true},
    };
    for (const BoundCase& c : cases) {
        for (const std::size_t pieceSize : pieceSizes) {
            // Each piece size must give the same verdict, whether the bound falls inside a piece
            // or at its edge. The too-long message names the bound itself.
            const std::string error = errorOf(c.bytes, pieceSize, c.maxUnits);
            if (c.fits)
                EXPECT_EQ(error, "no error") << c.what << ", pieces of " << pieceSize;
            else
                EXPECT_EQ(error, "standard input is too long for the clipboard: more than " +
                                     std::to_string(c.maxUnits) + " UTF-16 units")
                    << c.what << ", pieces of " << pieceSize;
        }
    }
}

// Reading ends within the first character that goes over: nothing after it is read.
TEST(ClipboardFile, readsNoFurtherThanTheCharacterThatGoesOver)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t maxUnits;
        // The descriptor offset expected once reading has thrown.
        off_t bytesRead;
    };
    // A hundred three-byte characters: 300 bytes and 100 units.
    std::string euros;
    for (int i = 0; i < 100; ++i)
        euros += "\xe2\x82\xac";
    // With a bound of 10, the eleventh single-byte character is the first one over, so exactly 11
    // bytes are read. With three-byte characters, the first ten take 30 bytes, and the lead byte
    // of the eleventh makes 31. The excess is therefore caught at a character's first byte.
    const Case cases[] = {
        {"ASCII", std::string(1000, 'a'), 10, 11},
        {"NUL bytes", std::string(1000, '\0'), 10, 11},
        {"three-byte characters: the first byte of the eleventh", euros, 10, 31},
    };
    for (const Case& c : cases) {
        // Even with the large piece size, the offset can only end at 11 or 31 if no read asks for
        // more bytes than the bound still allows.
        for (const std::size_t pieceSize : {std::size_t(4), std::size_t(1) << 20}) {
            ByteFile file(c.bytes);
            EXPECT_THROW(readClipboardFile(file.fd(), "standard input", c.maxUnits, pieceSize), ClipboardFileError)
                << c.what;
            EXPECT_EQ(file.position(), c.bytesRead) << c.what << ", pieces of " << pieceSize;
        }
    }
}

TEST(ClipboardFile, endlessInputEndsAtTheBound)
{
    // /dev/zero never ends, so this test only finishes if the bound stops the reading. Its NUL
    // bytes count as characters, and the piece size is left at its default.
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_THROW(readClipboardFile(fd, "clipboard file /dev/zero", 1 << 20), ClipboardFileError);
    ::close(fd);
}

// --- a NUL character: kept, and said where, since the plug-in reads only up to it

struct NulCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> warnings;
    // The bytes alone cannot give this count, because multi-byte characters take fewer units and
    // characters outside the basic plane take two.
    std::size_t units; // all of the text, past the NUL too
};

// The expected warning for the first NUL, given its position text.
std::string nulWarning(const std::string& where)
{
    return "the clipboard text ends at the NUL character at " + where +
           "; the plug-in sees only what comes before it";
}

TEST(ClipboardFile, nulCharacterIsKeptWithAWarningThatSaysWhere)
{
    const NulCase cases[] = {
        {"no NUL, no warning", "abc\n", {}, 4},
        {"after a line end", std::string("ab\r\ncd\0ef", 9), {nulWarning("line 2, column 3 (byte offset 6)")}, 9},
        {"a carriage return alone ends no line", std::string("a\rb\0", 4),
         {nulWarning("line 1, column 4 (byte offset 3)")}, 4},
        {"columns count characters, offsets bytes", std::string("\xc3\xa9\xf0\x9f\x98\x80\0", 7),
         {nulWarning("line 1, column 3 (byte offset 6)")}, 4},
        {"only the first is named", std::string("\0\0", 2), {nulWarning("line 1, column 1 (byte offset 0)")}, 2},
        {"deep in the text, past the eight-byte steps", std::string(37, 'x') + '\0',
         {nulWarning("line 1, column 38 (byte offset 37)")}, 38},
        {"UTF-16 little-endian without a mark", std::string("*\0Z\0\n\0", 6),
         {nulWarning("line 1, column 2 (byte offset 1)"),
          "the clipboard text looks like UTF-16 (little-endian) without a byte-order mark; hostsim reads UTF-8 only"},
         6},
        {"UTF-16 big-endian without a mark", std::string("\0*\0Z\0\n", 6),
         {nulWarning("line 1, column 1 (byte offset 0)"),
          "the clipboard text looks like UTF-16 (big-endian) without a byte-order mark; hostsim reads UTF-8 only"},
         6},
        {"a NUL after UTF-8 text is no UTF-16", std::string("track\0garbage", 13),
         {nulWarning("line 1, column 6 (byte offset 5)")}, 13},
    };
    for (const NulCase& c : cases) {
        for (const std::size_t pieceSize : pieceSizes) {
            const ClipboardFile file = read(c.bytes, pieceSize);
            EXPECT_EQ(file.warnings, c.warnings) << c.what << ", pieces of " << pieceSize;
            // In the columns row, 7 bytes give 4 units: 1 for the two-byte character, 2 for the
            // surrogate pair, 1 for the NUL. Every other row is ASCII or NUL, so its unit count
            // equals its byte count.
            EXPECT_EQ(file.text.size(), c.units) << c.what << ", pieces of " << pieceSize;
        }
    }
}

// --- text that is not UTF-8: where, or what it seems to be instead

TEST(ClipboardFile, textThatIsNotUtf8SaysWhereOrWhatItLooksLike)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // The prefix of every error where the bytes fail as UTF-8. A UTF-16 byte order mark is
    // reported without it.
    const std::string notUtf8 = "standard input is not UTF-8 text: ";
    const Case cases[] = {
        {"UTF-16 little-endian with its mark", std::string("\xff\xfe*\0", 4),
         "standard input is UTF-16 text (it starts with a little-endian byte-order mark); hostsim reads UTF-8 only"},
        {"UTF-16 big-endian with its mark", std::string("\xfe\xff\0*", 4),
         "standard input is UTF-16 text (it starts with a big-endian byte-order mark); hostsim reads UTF-8 only"},
        {"UTF-16 without a mark, with a letter beyond ASCII", std::string("*\0\xe9\0Z\0", 6),
         notUtf8 + "it looks like UTF-16 (little-endian) without a byte-order mark; hostsim reads UTF-8 only"},
        {"ends inside a character", "ab\ncd\xc3", notUtf8 + "invalid UTF-8 at line 2, column 3 (byte offset 5)"},
        {"a character cut short by another", "\xe2\x82" "a", notUtf8 + "invalid UTF-8 at line 1, column 1 (byte offset 0)"},
        {"a byte that never starts a character", "a\x80", notUtf8 + "invalid UTF-8 at line 1, column 2 (byte offset 1)"},
        {"an overlong form", "\xc0\x80", notUtf8 + "invalid UTF-8 at line 1, column 1 (byte offset 0)"},
        {"an overlong three-byte form", "\xe0\x9f\xbf", notUtf8 + "invalid UTF-8 at line 1, column 1 (byte offset 0)"},
        {"a surrogate", "a\xed\xa0\x80", notUtf8 + "invalid UTF-8 at line 1, column 2 (byte offset 1)"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", notUtf8 + "invalid UTF-8 at line 1, column 1 (byte offset 0)"},
        {"after characters of every length", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff",
         notUtf8 + "invalid UTF-8 at line 1, column 4 (byte offset 9)"},
    };
    for (const Case& c : cases)
        for (const std::size_t pieceSize : pieceSizes)
            EXPECT_EQ(errorOf(c.bytes, pieceSize), c.error) << c.what << ", pieces of " << pieceSize;
}

TEST(ClipboardFile, readFailureNamesTheSourceAndTheReason)
{
    // Opening a directory succeeds, but reading from it fails, which gives a read error without
    // any special file. The expected message joins the source name and the system's text for that
    // error.
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    try {
        readClipboardFile(fd, "clipboard file .");
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "a folder read as text";
    } catch (const ClipboardFileError& error) {
        EXPECT_STREQ(error.what(), "cannot read clipboard file .: Is a directory");
    }
    ::close(fd);
}

} // namespace
