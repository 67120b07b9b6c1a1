#include "pluginutil/AEEffectParser.h"

#include "pluginutil/ParserException.h"
#include "pluginutil/TextConversions.h"

#include <boost/bind/bind.hpp>

namespace PluginUtil {

namespace {

constexpr QChar tab(u'\t');

constexpr int32_t blockRead = 0;
constexpr int32_t endOfSection = 1;

// The number of non-empty pieces between separators.
qsizetype countFields(const QString& line, QChar separator)
{
    const QChar* const begin = line.constData();
    const QChar* const end = begin + line.size();
    qsizetype count = 0;
    for (const QChar* c = begin; c != end; ++c)
        count += *c != separator && (c == begin || c[-1] == separator);
    return count;
}

// QString::split with SkipEmptyParts into fields that already hold count strings
// (countFields of the line). A string that is not shared and has the room is written
// over in its own buffer: a long track has millions of rows. Any other gets a buffer
// of just its size, as split would give it: a long block is held whole.
void splitInto(const QString& line, QChar separator, QStringList& fields)
{
    const QChar* const end = line.constData() + line.size();
    qsizetype index = 0;
    for (const QChar* c = line.constData(); c != end;) {
        if (*c == separator) {
            ++c;
            continue;
        }
        const QChar* const start = c;
        while (c != end && *c != separator)
            ++c;
        QString& field = fields[index++];
        if (field.isDetached() && field.capacity() >= c - start)
            field.setUnicode(start, c - start);
        else
            field = QString(start, c - start);
    }
}

QStringList splitSkippingEmpty(const QString& line, QChar separator)
{
    QStringList fields(countFields(line, separator));
    splitInto(line, separator, fields);
    return fields;
}

template <typename Value, typename Convert>
void readNamedValue(const QStringList& fields, const QString& name, Value* out, const ErrorCallback& onError,
                    Convert convert)
{
    if (fields.size() == 2 && fields.at(0) == name) {
        bool ok = false;
        *out = convert(fields.at(1), &ok);
        if (!ok && onError)
            onError(QStringLiteral("Failed to parse value for ") + name);
        return;
    }
    if (onError)
        onError(QStringLiteral("Failed to parse the name ") + name);
}

} // namespace

void readNamedFloat(const QStringList& fields, const QString& name, float* out, ErrorCallback onError)
{
    readNamedValue(fields, name, out, onError, [](const QString& text, bool* ok) { return toFloat(text, ok); });
}

void readNamedUInt(const QStringList& fields, const QString& name, uint32_t* out, ErrorCallback onError)
{
    readNamedValue(fields, name, out, onError, [](const QString& text, bool* ok) { return toUInt(text, ok); });
}

void readNamedDouble(const QStringList& fields, const QString& name, double* out, ErrorCallback onError)
{
    readNamedValue(fields, name, out, onError, [](const QString& text, bool* ok) { return toDouble(text, ok); });
}

AEEffectParser::AEEffectParser(QTextStream& stream, HeaderCallback headerCallback, BlockCallback blockCallback,
                               EndCallback endCallback)
    : headerCallback(headerCallback),
      blockCallback(blockCallback),
      endCallback(endCallback),
      stream(&stream),
      currentLine(),
      lineNumber(0)
{
}

void AEEffectParser::parse()
{
    // Each section counts its lines from 1, whatever was read before on the stream.
    lineNumber = 0;
    KeyframeHeader header;
    readHeader(header);
    if (headerCallback)
        headerCallback(header);
    // One record for all blocks of the section: each block starts with a fresh name and
    // columns and writes its rows over those of the block before (parseEffectDescription).
    KeyframeBlock block;
    for (;;) {
        // The block reader leaves untouched fields at their defaults.
        block.effectName = EffectName();
        block.columns = QStringList();
        if (readBlock(block) == endOfSection)
            break;
        if (blockCallback)
            blockCallback(block);
    }
    const bool exhausted = stream->atEnd();
    if (endCallback)
        endCallback(exhausted);
}

QString AEEffectParser::readLine()
{
    // A read at the end gives a null string and still counts as a line.
    currentLine = stream->readLine(0);
    ++lineNumber;
    return currentLine;
}

void AEEffectParser::throwParseError(const QString& message) const
{
    throw ParserException(message.toUtf8().toStdString(), lineNumber, currentLine.toUtf8().toStdString());
}

void AEEffectParser::skipEmptyLine()
{
    if (!readLine().isEmpty())
        throwParseError(QStringLiteral("Failed to skip empty line"));
}

QStringList AEEffectParser::readSplitLine(QChar separator)
{
    readLine();
    return splitSkippingEmpty(currentLine, separator);
}

void AEEffectParser::readHeader(KeyframeHeader& header)
{
    if (readLine() != QLatin1String("Adobe After Effects 6.0 Keyframe Data"))
        throwParseError(QStringLiteral("Can't find header in text"));
    skipEmptyLine();
    readHeaderValues(header);
}

void AEEffectParser::readHeaderValues(KeyframeHeader& header)
{
    const ErrorCallback onError = boost::bind(&AEEffectParser::throwParseError, this, boost::placeholders::_1);
    readNamedFloat(readSplitLine(tab), QStringLiteral("Units Per Second"), &header.unitsPerSecond, onError);
    readNamedUInt(readSplitLine(tab), QStringLiteral("Source Width"), &header.sourceWidth, onError);
    readNamedUInt(readSplitLine(tab), QStringLiteral("Source Height"), &header.sourceHeight, onError);
    readNamedDouble(readSplitLine(tab), QStringLiteral("Source Pixel Aspect Ratio"), &header.sourcePixelAspectRatio,
                    onError);
    readNamedDouble(readSplitLine(tab), QStringLiteral("Comp Pixel Aspect Ratio"), &header.compPixelAspectRatio,
                    onError);
    skipEmptyLine();
    skipEmptyLine();
}

int32_t AEEffectParser::readBlock(KeyframeBlock& block)
{
    const QStringList fields = readSplitLine(tab);
    if (fields.size() == 1 && fields.at(0) == QLatin1String("End of Keyframe Data"))
        return endOfSection;
    parseEffectName(fields, block.effectName);
    parseEffectDescription(block);
    return blockRead;
}

void AEEffectParser::parseEffectName(const QStringList& fields, EffectName& effectName) const
{
    effectName.valid = false;
    // An empty first line is no error: the block is delivered with the defaults.
    if (fields.isEmpty())
        return;
    if (fields.size() == 3 && fields.at(0) == QLatin1String("Effects")) {
        // A malformed effect line is left for the receivers to reject by its name.
        const QStringList parts = fields.at(1).split(QStringLiteral(" #"), Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (parts.size() == 2) {
            effectName.name = parts.at(0);
            bool ok = false;
            effectName.index = toInt(parts.at(1), &ok);
            if (ok) {
                effectName.parameter = fields.at(2);
                effectName.valid = true;
            }
        }
        return;
    }
    if (fields.size() == 2
        && (fields.at(0) == QLatin1String("Transform") || fields.at(0) == QLatin1String("Camera Options"))) {
        effectName.name = fields.at(1);
        effectName.parameter = fields.at(1);
        effectName.valid = true;
        return;
    }
    throwParseError(QStringLiteral("Can't parse effect name"));
}

void AEEffectParser::parseEffectDescription(KeyframeBlock& block)
{
    block.columns = readSplitLine(tab);
    if (block.columns.isEmpty() || block.columns.at(0) != QLatin1String("Frame"))
        throwParseError(QStringLiteral("Can't parse effect description"));
    // The rows go over those left by the block before, which keep their lists and
    // their fields' buffers: no allocation per row after a section's first block.
    // The line without fields that ends the rows belongs to the block.
    qsizetype count = 0;
    for (;;) {
        readLine();
        const qsizetype fields = countFields(currentLine, tab);
        if (fields == 0)
            break;
        if (count == block.rows.size())
            block.rows.append(QStringList());
        QStringList& row = block.rows[count++];
        row.resize(fields);
        splitInto(currentLine, tab, row);
    }
    block.rows.resize(count);
}

} // namespace PluginUtil
