// The camera-track header reader over arbitrary text: it either throws a ParserException
// that names no line, or leaves the stream right behind a "*EndHeader" line with names
// that nullName hands back; what it writes to standard error is one complete
// "ignoring" line per skipped line.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"

#include "plugins/zelto3dImporter/HeaderParser.h"
#include "pluginutil/ParserException.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <iostream>
#include <limits>
#include <string>

namespace FuzzBodies {
namespace {

const std::string ignoringPrefix = "HeaderParser: ignoring unrecognised line: '";

std::string checkIgnoringLines(const std::string& written, const QString& source)
{
    size_t start = 0;
    while (start < written.size()) {
        const size_t end = written.find('\n', start);
        if (end == std::string::npos)
            return "standard error ends inside a line";
        const std::string line = written.substr(start, end - start);
        if (line.compare(0, ignoringPrefix.size(), ignoringPrefix) != 0 || line.size() < ignoringPrefix.size() + 1
            || line.back() != '\'')
            return "unexpected line on standard error: " + line;
        const std::string quoted = line.substr(ignoringPrefix.size(), line.size() - ignoringPrefix.size() - 1);
        if (!source.contains(QString::fromUtf8(quoted.data(), static_cast<qsizetype>(quoted.size()))))
            return "an ignored line that is not in the input";
        start = end + 1;
    }
    return {};
}

std::string checkNames(const Importer::HeaderParser& header)
{
    const int64_t named = header.nullNames.size();
    const int64_t count = header.numberOfNulls;
    const int64_t indexes[] = {0, 1, named - 1, named, count - 1, count, std::numeric_limits<int32_t>::max()};
    for (const int64_t wide : indexes) {
        if (wide < 0 || wide > std::numeric_limits<int32_t>::max())
            continue;
        const int32_t index = static_cast<int32_t>(wide);
        const QString expected =
            index < named ? header.nullNames.at(index) : QStringLiteral("zelto null %1").arg(index);
        if (header.nullName(index) != expected)
            return "nullName(" + std::to_string(index) + ") is not the name the header gives";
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
            if (!source.contains(QLatin1String("*EndHeader")))
                problem = "a header accepted without its \"*EndHeader\" line";
            else if (header.nullNames.size() > source.count(QLatin1Char('\n')) + 1)
                problem = "more names than lines";
            else
                problem = checkNames(header);
            // The keyframe sections must find the rest of the text untouched.
            const QString rest = stream.readAll();
            if (problem.empty() && !source.endsWith(rest))
                problem = "the text after the header is not the rest of the input";
        } catch (const PluginUtil::ParserException& e) {
            if (e.lineNumber != -1 || !e.lineText.empty())
                problem = "the header reader's exception names a line";
            else if (std::string(e.what()).rfind("HeaderParser: ", 0) != 0)
                problem = std::string("the header reader's message does not name it: ") + e.what();
        } catch (const std::exception& e) {
            problem = std::string("unexpected exception: ") + e.what();
        } catch (...) {
            problem = "unexpected exception of unknown type";
        }
        written = captured.text();
    }
    if (!problem.empty())
        return problem;
    return checkIgnoringLines(written, source);
}

} // namespace FuzzBodies
