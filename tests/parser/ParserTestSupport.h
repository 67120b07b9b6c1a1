#ifndef TESTS_PARSER_PARSERTESTSUPPORT_H
#define TESTS_PARSER_PARSERTESTSUPPORT_H

#include "pluginutil/KeyframeRecords.h"
#include "pluginutil/ParserException.h"
#include "tests/support/CerrCapture.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Readable failure output for Qt strings.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);

namespace ParserTest {

// Pieces of well-formed sections, as literals so that tables can join them.
#define SECTION_FIRST_LINE "Adobe After Effects 6.0 Keyframe Data\n"
#define SECTION_VALUES \
    "\tUnits Per Second\t24\n\tSource Width\t1920\n\tSource Height\t1080\n" \
    "\tSource Pixel Aspect Ratio\t1\n\tComp Pixel Aspect Ratio\t1\n"
// Lines 1 to 9.
#define SECTION_HEAD SECTION_FIRST_LINE "\n" SECTION_VALUES "\n\n"
// Four lines: first line, column line, one row, terminator.
#define POSITION_BLOCK "Transform\tPosition\n\tFrame\tX pixels\tY pixels\tZ pixels\t\n\t0\t960\t540\t0\t\n\n"
#define SECTION_END "End of Keyframe Data\n"

// What one AEEffectParser::parse handed to its callbacks, and how it ended.
struct SectionRun {
    std::vector<PluginUtil::KeyframeHeader> headers;
    std::vector<PluginUtil::KeyframeBlock> blocks;
    std::vector<bool> endStates;
    std::optional<PluginUtil::ParserException> error;
};

// Parses one section from the stream with recording callbacks.
SectionRun parseSection(QTextStream& stream);
// Parses one section of UTF-8 text on a stream of its own.
SectionRun parseSection(const char* utf8Text);

// A section that the parser must reject, and what it must have delivered before.
struct FailureCase {
    const char* name;
    const char* text;
    const char* message;
    int32_t lineNumber;
    const char* lineText;
    size_t headersDelivered;
    size_t blocksDelivered;
};

void PrintTo(const FailureCase& c, std::ostream* os);
void expectFailure(const FailureCase& c);

using TestSupport::CerrCapture;

} // namespace ParserTest

#endif
