// The camera-track header reader over arbitrary text: it either throws a ParserException
// that names no line, or leaves the stream right behind a "*EndHeader" line with names
// that nullName hands back; what it writes to standard error is one complete
// "ignoring" line per skipped line.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"

#include "plugins/zelto3dImporter/HeaderParser.h"
#include "pluginutil/ParserException.h"
#include "pluginutil/TextConversions.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <iostream>
#include <limits>
#include <string>

namespace FuzzBodies {
namespace {

// The exact start of each line the reader writes to standard error for a skipped line; the line
// closes with a single quote, and the reference reading builds the same text from this prefix.
const std::string ignoringPrefix = "HeaderParser: ignoring unrecognised line: '";

// Walks the captured text one newline-terminated line at a time, so output without a final newline
// fails. Each line must be the prefix, the skipped text, then a quote: for "HeaderParser: ignoring
// unrecognised line: 'foo'" the quoted part is "foo", which must occur somewhere in the input.
std::string checkIgnoringLines(const std::string& written, const QString& source)
{
    size_t start = 0;
    while (start < written.size()) {
        const size_t end = written.find('\n', start);
        if (end == std::string::npos)
            return "standard error ends inside a line";
        const std::string line = written.substr(start, end - start);
        // The size test keeps a quote beyond the prefix, so the length taken below is never
        // negative.
        if (line.compare(0, ignoringPrefix.size(), ignoringPrefix) != 0 || line.size() < ignoringPrefix.size() + 1
            || line.back() != '\'')
            return "unexpected line on standard error: " + line;
        const std::string quoted = line.substr(ignoringPrefix.size(), line.size() - ignoringPrefix.size() - 1);
        // Only containment is checked here; whether the lines match the input's skipped lines one
        // for one is left to the comparison with the reference.
        if (!source.contains(QString::fromUtf8(quoted.data(), static_cast<qsizetype>(quoted.size()))))
            return "an ignored line that is not in the input";
        start = end + 1;
    }
    return {};
}

// Probes nullName at the edges rather than at every index: the first two, either side of the
// number of given names and of the declared count, and the largest int32. With no names and a
// count of 0, index -1 is skipped and 0, 1 and the largest value must all give generated names.
std::string checkNames(const Importer::HeaderParser& header)
{
    const int64_t named = header.nullNames.size();
    const int64_t count = header.numberOfNulls;
    // Held as int64 so that named - 1 and count - 1 cannot overflow, even when the declared count
    // is the smallest int32.
    const int64_t indexes[] = {0, 1, named - 1, named, count - 1, count, std::numeric_limits<int32_t>::max()};
    for (const int64_t wide : indexes) {
        if (wide < 0 || wide > std::numeric_limits<int32_t>::max())
            continue;
        const int32_t index = static_cast<int32_t>(wide);
        // Below the number of given names the header's own name is expected, elsewhere the
        // generated one: index 2 with one given name expects "zelto null 2".
        const QString expected =
            index < named ? header.nullNames.at(index) : QStringLiteral("zelto null %1").arg(index);
        if (header.nullName(index) != expected)
            return "nullName(" + std::to_string(index) + ") is not the name the header gives";
    }
    return {};
}

// The header read the plain way, line by line, to hold the reader to: same values, same
// names, same skipped lines, same error.
struct ReferenceHeader {
    float filmSize = 0.0f;
    float focalLength = 0.0f;
    int32_t numberOfNulls = 0;
    QStringList nullNames;
    std::string ignored;     // what the reader writes for skipped lines
    std::string error;       // empty when the header reads; "end" for text that ends early
    QString rest;            // the text after "*EndHeader"

    // Reads its own copy of the text line by line with no length limit per line; every early
    // return leaves error set and rest empty.
    explicit ReferenceHeader(QString text)
    {
        QTextStream stream(&text);
        if (stream.readLine(0) != QLatin1String("*Zelto 3D Track Importer 1.0 Data")) {
            error = "HeaderParser: missing header line";
            return;
        }
        for (;;) {
            if (stream.atEnd()) {
                error = "end";
                return;
            }
            const QString line = stream.readLine(0);
            if (line == QLatin1String("*EndHeader"))
                break;
            // Picks the field a keyed line fills; the null count goes through a float member like
            // the other two values and is truncated to int32 once parsed.
            float* value = line.startsWith(QLatin1String("*FilmSize"))         ? &filmSize
                           : line.startsWith(QLatin1String("*FocalLength:"))   ? &focalLength
                           : line.startsWith(QLatin1String("*NumberOfNulls:")) ? &nullCount
                                                                               : nullptr;
            if (value) {
                // A keyed line must split on ':' into exactly two parts, so a second colon in the
                // value is an error.
                const QStringList parts = line.split(QLatin1Char(':'), Qt::KeepEmptyParts);
                if (parts.size() != 2) {
                    error = "HeaderParser: invalid format";
                    return;
                }
                *value = PluginUtil::toFloat(parts.at(1));
                if (value == &nullCount)
                    numberOfNulls = PluginUtil::truncateToInt32(nullCount);
            } else if (line.startsWith(QLatin1String("*NullObject: "))) {
                // 13 is the length of "*NullObject: ", so the name is the rest of the line.
                nullNames.append(line.mid(13));
            } else {
                ignored += ignoringPrefix + line.toUtf8().toStdString() + "'\n";
            }
        }
        rest = stream.readAll();
    }

private:
    float nullCount = 0.0f;
};

// Compares bit patterns, so a NaN matches a NaN with the same bits and -0 does not match +0.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs the reader a second time on a fresh copy of the text and holds it to the reference: first
// the skipped lines from the first run, then either the error or the values, names and remaining
// text.
std::string compareWithReference(const QString& source, const std::string& written)
{
    const ReferenceHeader reference(source);
    if (written != reference.ignored)
        return "the reader reported other skipped lines than the plain reading";
    QString text = source;
    QTextStream stream(&text);
    // This run's standard error is discarded; the first run's capture is what was compared above.
    CapturedStream quiet(std::cerr);
    try {
        const Importer::HeaderParser header(stream);
        if (!reference.error.empty())
            return "the reader accepted a header that the plain reading rejects: " + reference.error;
        if (!sameFloat(header.filmSize, reference.filmSize) || !sameFloat(header.focalLength, reference.focalLength)
            || header.numberOfNulls != reference.numberOfNulls || header.nullNames != reference.nullNames)
            return "the reader's values or names differ from the plain reading";
        if (stream.readAll() != reference.rest)
            return "the reader left the stream elsewhere than after \"*EndHeader\"";
    } catch (const PluginUtil::ParserException& e) {
        // The message for text that ends early is the reader's own.
        if (reference.error.empty() || (reference.error != "end" && reference.error != e.what()))
            return std::string("the reader failed with \"") + e.what() + "\" where the plain reading gives \""
                   + reference.error + "\"";
        // When the reference only ran out of text, the reader may say so in its own words, but not
        // with a message the reference gives for a different fault.
        if (reference.error == "end"
            && (e.what() == std::string("HeaderParser: missing header line")
                || e.what() == std::string("HeaderParser: invalid format")))
            return std::string("the reader failed with \"") + e.what() + "\" on text that ends before its end line";
    }
    return {};
}

} // namespace

std::string headerParser(const uint8_t* data, size_t size)
{
    const QString source = textFromBytes(data, size);
    QString text = source;
    QTextStream stream(&text);

    std::string written;
    std::string problem;
    {
        CapturedStream captured(std::cerr);
        try {
            const Importer::HeaderParser header(stream);
            // A header that reads must have passed its end line, so the marker has to occur in the
            // input.
            if (!source.contains(QLatin1String("*EndHeader")))
                problem = "a header accepted without its \"*EndHeader\" line";
            else if (header.nullNames.size() > source.count(QLatin1Char('\n')) + 1)
                problem = "more names than lines";
            else
                problem = checkNames(header);
            // The keyframe sections must find the rest of the text untouched.
            const QString rest = stream.readAll();
            // The rest must be a suffix of the input, so the reader cannot have consumed or
            // altered text after the header.
            if (problem.empty() && !source.endsWith(rest))
                problem = "the text after the header is not the rest of the input";
        } catch (const PluginUtil::ParserException& e) {
            // Header errors carry no line number or text, and their message must start with
            // "HeaderParser: ".
            if (e.lineNumber != -1 || !e.lineText.empty())
                problem = "the header reader's exception names a line";
            else if (std::string(e.what()).rfind("HeaderParser: ", 0) != 0)
                problem = std::string("the header reader's message does not name it: ") + e.what();
        } catch (const std::exception& e) {
            problem = std::string("unexpected exception: ") + e.what();
        } catch (...) {
            problem = "unexpected exception of unknown type";
        }
        // Taken after the try so that output written before an exception is checked too.
        written = captured.text();
    }
    // Checks run in order, the reader's own properties, then its standard error, then the
    // reference, and the first failure is returned.
    if (!problem.empty())
        return problem;
    problem = checkIgnoringLines(written, source);
    if (!problem.empty())
        return problem;
    return compareWithReference(source, written);
}

} // namespace FuzzBodies
