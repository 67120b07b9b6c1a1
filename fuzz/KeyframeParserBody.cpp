// Keyframe sections over arbitrary text: read section after section on one stream until
// an exception or the end, with no callbacks and with callbacks that keep copies, and
// check that both runs agree and that what was handed out is well formed.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"

#include "pluginutil/AEEffectParser.h"
#include "pluginutil/KeyframeRecords.h"
#include "pluginutil/ParserException.h"
#include "pluginutil/TextConversions.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace FuzzBodies {
namespace {

// One ParserException reduced to plain values that can be compared between runs and against the
// reference reading.
struct Failure {
    std::string message;
    int32_t lineNumber;
    std::string lineText;

    bool operator==(const Failure& other) const
    {
        return message == other.message && lineNumber == other.lineNumber && lineText == other.lineText;
    }
};

struct Outcome {
    int sections = 0;                 // sections that parsed to their end line
    std::optional<Failure> failure;   // the ParserException that ended the reading
    std::string unexpected;           // anything else that was thrown
};

// What one section's callbacks received, in the order they were called.
struct SectionRecord {
    // Counts rather than flags, so a callback made twice shows up.
    int headerCalls = 0;
    PluginUtil::KeyframeHeader header;
    std::vector<PluginUtil::KeyframeBlock> blocks;
    std::vector<std::string> snapshots; // each block as it was during its call
    int endCalls = 0;
    bool atEnd = false;
    // An ordering fault seen by the callbacks; empty while the order held.
    std::string orderError;
};

// A block in plain bytes, sharing nothing with it.
std::string snapshot(const PluginUtil::KeyframeBlock& block)
{
    const PluginUtil::EffectName& name = block.effectName;
    // Null and empty strings differ for the receivers: keep them apart.
    auto field = [](const QString& text) {
        return text.isNull() ? std::string("<null>") : "[" + text.toStdString() + "]";
    };
    // Each field is bracketed so that ["ab"] and ["a","b"] give different bytes; the name line
    // comes first, then the column fields, then one line per row.
    std::string bytes = std::to_string(name.valid) + field(name.name) + std::to_string(name.index)
                        + field(name.parameter) + "\n";
    for (const QString& column : block.columns)
        bytes += field(column);
    for (const QStringList& row : block.rows) {
        bytes += "\n";
        for (const QString& value : row)
            bytes += field(value);
    }
    return bytes;
}

// Serves as both header and block callback through its two call operators, recording into one
// section's record and noting calls out of order.
class Recorder {
public:
    explicit Recorder(SectionRecord& record) : record(record) {}

    void operator()(const PluginUtil::KeyframeHeader& header)
    {
        // The header must be the first callback of its section and come only once.
        if (record.headerCalls != 0 || !record.blocks.empty() || record.endCalls != 0)
            note("header callback after another callback");
        ++record.headerCalls;
        record.header = header;
    }
    void operator()(const PluginUtil::KeyframeBlock& block)
    {
        // Blocks may only arrive after exactly one header call and before the end call.
        if (record.headerCalls != 1 || record.endCalls != 0)
            note("block callback outside header..end");
        record.blocks.push_back(block);
        // The snapshot taken during the call is the yardstick for the copy kept beside it, checked
        // once reading is over.
        record.snapshots.push_back(snapshot(block));
    }

private:
    void note(const char* what)
    {
        if (record.orderError.empty())
            record.orderError = what;
    }
    SectionRecord& record;
};

class EndRecorder {
public:
    explicit EndRecorder(SectionRecord* record) : record(record) {}
    void operator()(bool atEnd) const
    {
        // The end call must follow exactly one header call and come only once.
        if (record->headerCalls != 1 || record->endCalls != 0)
            record->orderError = "end callback out of order";
        ++record->endCalls;
        record->atEnd = atEnd;
    }

private:
    SectionRecord* record;
};

// Builds a new parser for each section over the same stream, so each starts where the previous one
// stopped; a ParserException becomes the outcome's failure, anything else is kept as unexpected.
template <typename MakeParser>
Outcome readSections(QTextStream& stream, MakeParser makeParser)
{
    Outcome outcome;
    try {
        // Every section reads at least its first line, so this ends with the text.
        while (!stream.atEnd()) {
            makeParser().parse();
            // Counted only after parse returns, so a section that throws is not counted.
            ++outcome.sections;
        }
    } catch (const PluginUtil::ParserException& e) {
        outcome.failure = Failure{e.what(), e.lineNumber, e.lineText};
    } catch (const std::exception& e) {
        outcome.unexpected = std::string("unexpected exception: ") + e.what();
    } catch (...) {
        outcome.unexpected = "unexpected exception of unknown type";
    }
    return outcome;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n'));
}

// What every delivered block must look like whatever the input: a first column "Frame", no empty
// fields, no tab or line break inside a field, and effect names that stay on one line.
std::string checkBlock(const PluginUtil::KeyframeBlock& block)
{
    if (block.columns.isEmpty() || block.columns.first() != QLatin1String("Frame"))
        return "block delivered without a \"Frame\" column line";
    for (const QString& column : block.columns)
        if (column.isEmpty() || column.contains(QLatin1Char('\t')) || hasLineBreak(column))
            return "column field empty or holding a tab or line break";
    for (const QStringList& row : block.rows) {
        if (row.isEmpty())
            return "empty row delivered";
        for (const QString& field : row)
            if (field.isEmpty() || field.contains(QLatin1Char('\t')) || hasLineBreak(field))
                return "row field empty or holding a tab or line break";
    }
    const PluginUtil::EffectName& name = block.effectName;
    if (hasLineBreak(name.name) || hasLineBreak(name.parameter))
        return "effect name holding a line break";
    return {};
}

// The section grammar read the plain way, one QString::split per line and a new record per
// block, to hold the parser's fast reading to: same records, same error, same line.
class ReferenceReader {
public:
    explicit ReferenceReader(QTextStream& stream) : stream(stream) {}

    // Sections until the end of the text or the first error.
    void readAll()
    {
        while (!stream.atEnd()) {
            sections.emplace_back();
            if (!readSection(sections.back()))
                return;
        }
    }

    std::vector<SectionRecord> sections;
    std::optional<Failure> failure;

private:
    // Tabs split fields and empty parts are dropped, so "a\t\tb" gives two fields and an empty or
    // all-tab line gives none.
    QStringList readFields()
    {
        readLine();
        return line.split(QLatin1Char('\t'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    }
    void readLine()
    {
        line = stream.readLine(0);
        // Every read counts as a line, including reads past the end of the text.
        ++lineNumber;
    }
    bool fail(const QString& message)
    {
        // Keeps the message with the number and text of the last line read; returning false lets
        // callers chain steps with ||.
        failure = Failure{message.toUtf8().toStdString(), lineNumber, line.toUtf8().toStdString()};
        return false;
    }
    bool skipEmptyLine()
    {
        readLine();
        return line.isEmpty() || fail(QStringLiteral("Failed to skip empty line"));
    }
    // A named line must have exactly two fields, the name first: "Source Width\t1920" gives
    // ["Source Width", "1920"], and the converter then decides whether the value is valid.
    template <typename Value, typename Convert>
    bool readNamed(const char* name, Value& out, Convert convert)
    {
        const QStringList fields = readFields();
        const QString expected = QString::fromLatin1(name);
        if (fields.size() != 2 || fields.at(0) != expected)
            return fail(QStringLiteral("Failed to parse the name ") + expected);
        bool ok = false;
        out = convert(fields.at(1), &ok);
        return ok || fail(QStringLiteral("Failed to parse value for ") + expected);
    }

    bool readSection(SectionRecord& section)
    {
        lineNumber = 0;
        readLine();
        if (line != QLatin1String("Adobe After Effects 6.0 Keyframe Data"))
            return fail(QStringLiteral("Can't find header in text"));
        PluginUtil::KeyframeHeader& header = section.header;
        // The head is fixed: an empty line, five named values in this order, then two empty lines;
        // the first failure stops the chain.
        if (!skipEmptyLine()
            || !readNamed("Units Per Second", header.unitsPerSecond,
                          [](const QString& t, bool* ok) { return PluginUtil::toFloat(t, ok); })
            || !readNamed("Source Width", header.sourceWidth,
                          [](const QString& t, bool* ok) { return PluginUtil::toUInt(t, ok); })
            || !readNamed("Source Height", header.sourceHeight,
                          [](const QString& t, bool* ok) { return PluginUtil::toUInt(t, ok); })
            || !readNamed("Source Pixel Aspect Ratio", header.sourcePixelAspectRatio,
                          [](const QString& t, bool* ok) { return PluginUtil::toDouble(t, ok); })
            || !readNamed("Comp Pixel Aspect Ratio", header.compPixelAspectRatio,
                          [](const QString& t, bool* ok) { return PluginUtil::toDouble(t, ok); })
            || !skipEmptyLine() || !skipEmptyLine())
            return false;
        // The header counts as delivered once the head has read, before any block.
        section.headerCalls = 1;
        for (;;) {
            const QStringList first = readFields();
            // A line holding only the end marker closes the section.
            if (first.size() == 1 && first.at(0) == QLatin1String("End of Keyframe Data"))
                break;
            // An empty first line still starts a block, one without a valid name; only an unknown
            // line that has fields is an error.
            PluginUtil::KeyframeBlock block;
            PluginUtil::EffectName& name = block.effectName;
            // "Effects\tBlur #2\tRadius" gives name "Blur", index 2 and parameter "Radius"; when
            // the name does not split on " #" into two parts or the index is no integer, the block
            // still reads with an invalid name.
            if (first.size() == 3 && first.at(0) == QLatin1String("Effects")) {
                const QStringList parts = first.at(1).split(QStringLiteral(" #"), Qt::KeepEmptyParts);
                if (parts.size() == 2) {
                    name.name = parts.at(0);
                    bool ok = false;
                    name.index = PluginUtil::toInt(parts.at(1), &ok);
                    if (ok) {
                        name.parameter = first.at(2);
                        name.valid = true;
                    }
                }
            } else if (first.size() == 2
                       && (first.at(0) == QLatin1String("Transform")
                           || first.at(0) == QLatin1String("Camera Options"))) {
                // Transform and Camera Options lines use their second field as both name and
                // parameter.
                name.name = first.at(1);
                name.parameter = first.at(1);
                name.valid = true;
            } else if (!first.isEmpty()) {
                return fail(QStringLiteral("Can't parse effect name"));
            }
            block.columns = readFields();
            // The column line must start with "Frame", even after an empty first line.
            if (block.columns.isEmpty() || block.columns.at(0) != QLatin1String("Frame"))
                return fail(QStringLiteral("Can't parse effect description"));
            // Rows run up to the first line that has no fields.
            for (QStringList row = readFields(); !row.isEmpty(); row = readFields())
                block.rows.append(row);
            // Only the snapshot is kept, since the comparison with the parser works on snapshots.
            section.snapshots.push_back(snapshot(block));
        }
        section.endCalls = 1;
        // Whether the end line was the last of the text, as the end callback reports it.
        section.atEnd = stream.atEnd();
        return true;
    }

    QTextStream& stream;
    QString line;
    int32_t lineNumber = 0;
};

// Reads a fresh copy with the reference and compares the failure first, then the number of
// sections, then each section's header, blocks and end state.
std::string compareWithReference(const QString& source, const std::deque<SectionRecord>& records,
                                 const Outcome& outcome)
{
    QString text = source;
    QTextStream stream(&text);
    ReferenceReader reference(stream);
    reference.readAll();

    if (reference.failure.has_value() != outcome.failure.has_value())
        return outcome.failure ? "the parser failed where the plain reading does not: " + outcome.failure->message
                               : "the parser read on where the plain reading fails: " + reference.failure->message;
    if (outcome.failure && !(*outcome.failure == *reference.failure))
        return "the parser's error differs from the plain reading's: \"" + outcome.failure->message + "\" at line "
               + std::to_string(outcome.failure->lineNumber) + ", not \"" + reference.failure->message
               + "\" at line " + std::to_string(reference.failure->lineNumber);
    // Both sides add a section's record before reading it, so a section that fails counts on both
    // sides.
    if (reference.sections.size() != records.size())
        return "the parser read another number of sections than the plain reading";
    for (size_t i = 0; i < records.size(); ++i) {
        const SectionRecord& got = records[i];
        const SectionRecord& want = reference.sections[i];
        // A section that failed in its head delivers no header.
        if (got.headerCalls != want.headerCalls)
            return "section " + std::to_string(i) + ": the header was delivered where the plain reading fails, or not";
        // Compared by bits, so NaN values match themselves and -0 differs from +0.
        if (got.headerCalls == 1
            && (std::memcmp(&got.header.unitsPerSecond, &want.header.unitsPerSecond, sizeof(float)) != 0
                || got.header.sourceWidth != want.header.sourceWidth
                || got.header.sourceHeight != want.header.sourceHeight
                || std::memcmp(&got.header.sourcePixelAspectRatio, &want.header.sourcePixelAspectRatio,
                               sizeof(double)) != 0
                || std::memcmp(&got.header.compPixelAspectRatio, &want.header.compPixelAspectRatio, sizeof(double))
                       != 0))
            return "section " + std::to_string(i) + ": header values differ from the plain reading";
        if (got.snapshots != want.snapshots)
            return "section " + std::to_string(i) + ": blocks differ from the plain reading";
        if (got.endCalls != want.endCalls || (got.endCalls == 1 && got.atEnd != want.atEnd))
            return "section " + std::to_string(i) + ": the end state differs from the plain reading";
    }
    return {};
}

} // namespace

std::string keyframeParser(const uint8_t* data, size_t size)
{
    const QString source = textFromBytes(data, size);
    // The input's line count: "a\nb" gives 2.
    const qsizetype lineBound = source.count(QLatin1Char('\n')) + 1;

    Outcome bare;
    {
        QString text = source;
        QTextStream stream(&text);
        // The first run passes default-constructed callbacks, so the parser must read with no
        // receivers at all.
        bare = readSections(stream, [&stream] {
            return PluginUtil::AEEffectParser(stream, PluginUtil::HeaderCallback(), PluginUtil::BlockCallback(),
                                              PluginUtil::EndCallback());
        });
    }
    if (!bare.unexpected.empty())
        return "no callbacks: " + bare.unexpected;

    // A deque because each section's callbacks keep a reference or pointer to its record, and
    // adding at the back of a deque does not move the elements already in it.
    std::deque<SectionRecord> records;
    Outcome recorded;
    {
        // The text and the stream go before the records are looked at, so a record that
        // still points into them shows up under AddressSanitizer.
        QString* text = new QString(source);
        // Gives the copy its own buffer so that filling and freeing it leaves source intact; the
        // fill makes a block that still reads the old characters differ from its snapshot.
        text->detach();
        auto* stream = new QTextStream(text);
        recorded = readSections(*stream, [&records, stream] {
            records.emplace_back();
            SectionRecord& record = records.back();
            Recorder recorder(record);
            // One recorder serves as header and block callback, and the end callback writes to the
            // same record.
            return PluginUtil::AEEffectParser(*stream, recorder, recorder, EndRecorder(&record));
        });
        delete stream;
        text->fill(QLatin1Char('#'));
        delete text;
    }
    if (!recorded.unexpected.empty())
        return "recording callbacks: " + recorded.unexpected;

    // Keeping copies must not change how far the reading got or how it failed.
    if (bare.sections != recorded.sections || bare.failure.has_value() != recorded.failure.has_value()
        || (bare.failure && !(*bare.failure == *recorded.failure)))
        return "callbacks changed the outcome of the reading";

    for (size_t i = 0; i < records.size(); ++i) {
        const SectionRecord& record = records[i];
        // Sections that parsed are the first recorded.sections records: with 2 sections and then a
        // failure, records 0 and 1 completed and record 2 failed.
        const bool completed = static_cast<int>(i) < recorded.sections;
        if (!record.orderError.empty())
            return record.orderError;
        if (completed && (record.headerCalls != 1 || record.endCalls != 1))
            return "a completed section without exactly one header and one end call";
        if (!completed && record.endCalls != 0)
            return "end callback in a section that failed";
        // Reading stops only at the end of the text or at an exception, so only the last section
        // of a run with no failure should report being at the end.
        if (completed && record.atEnd != (i + 1 == records.size() && !recorded.failure))
            return "end callback's state disagrees with where reading stopped";
        for (size_t j = 0; j < record.blocks.size(); ++j) {
            const std::string problem = checkBlock(record.blocks[j]);
            if (!problem.empty())
                return problem;
            // A copy taken during the call must keep what the call showed it.
            if (snapshot(record.blocks[j]) != record.snapshots[j])
                return "a block kept by a callback changed after its call";
        }
    }

    const std::string differs = compareWithReference(source, records, recorded);
    if (!differs.empty())
        return differs;

    if (recorded.failure) {
        const Failure& failure = *recorded.failure;
        if (failure.message.empty())
            return "parse error without a message";
        // Reads that meet the end of the text count as lines, a handful at most.
        if (failure.lineNumber < 1 || failure.lineNumber > lineBound + 5)
            return "parse error line number out of range: " + std::to_string(failure.lineNumber);
        const QString lineText = QString::fromUtf8(failure.lineText.data(),
                                                   static_cast<qsizetype>(failure.lineText.size()));
        // Decoding and re-encoding gives the same bytes only for valid UTF-8, since invalid
        // sequences come back as U+FFFD.
        if (lineText.toUtf8().toStdString() != failure.lineText)
            return "parse error line text is not UTF-8";
        // The text must be a single line that occurs in the input.
        if (hasLineBreak(lineText) || !source.contains(lineText))
            return "parse error line text is not a line of the input";
    }
    return {};
}

} // namespace FuzzBodies
