/*
 * Reads the camera-track header in HeaderParser's constructor. The first line must equal
 * clipboardHeader; each line after it, up to "*EndHeader", then sets the film size, focal length
 * or null count, adds a null name, or is reported and skipped. Numbers come through
 * valueAfterColon, which needs exactly one colon. nullName later supplies names for indexes the
 * text left unnamed.
 */
#include "plugins/zelto3dImporter/HeaderParser.h"

#include "pluginutil/ParserException.h"
#include "pluginutil/TextConversions.h"

#include <QByteArray>
#include <QLatin1String>

#include <iostream>

namespace Importer {

const QString clipboardHeader("*Zelto 3D Track Importer 1.0 Data");

namespace {

void reportUnrecognisedLine(const QString& line)
{
    // Written by size: a line may hold NUL characters.
    const QByteArray utf8 = line.toUtf8();
    std::cerr << "HeaderParser: ignoring unrecognised line: '";
    std::cerr.write(utf8.constData(), utf8.size());
    std::cerr << "'\n";
}

} // namespace

HeaderParser::HeaderParser(QTextStream& stream)
    : filmSize(0.0f), focalLength(0.0f), numberOfNulls(0), nullNames(), stream(&stream)
{
    // readLine(0) reads the whole line with no length limit; an empty stream yields an empty
    // string, which fails the comparison.
    if (this->stream->readLine(0) != clipboardHeader)
        throw PluginUtil::ParserException("HeaderParser: missing header line");
    for (;;) {
        // Checked before each read, so text that ends without "*EndHeader" throws instead of
        // reading empty lines forever.
        if (this->stream->atEnd())
            throw PluginUtil::ParserException("HeaderParser: missing end of header");
        const QString line = this->stream->readLine(0);
        if (line == QLatin1String("*EndHeader"))
            break;
        // Later value lines overwrite earlier ones; names accumulate.
        if (line.startsWith(QLatin1String("*FilmSize")))
            filmSize = valueAfterColon(line);
        else if (line.startsWith(QLatin1String("*FocalLength:")))
            focalLength = valueAfterColon(line);
        else if (line.startsWith(QLatin1String("*NumberOfNulls:")))
            numberOfNulls = PluginUtil::truncateToInt32(valueAfterColon(line));
        else if (line.startsWith(nullObjectPrefix()))
            nullNames.append(line.mid(nullObjectPrefix().size()));
        else
            reportUnrecognisedLine(line);
    }
}

QString HeaderParser::nullName(int32_t index) const
{
    if (index >= 0 && index < nullNames.size())
        return nullNames.at(index);
    // For example, index 5 with three names gives "zelto null 5"; negative indexes also fall back
    // to this form.
    return QStringLiteral("zelto null %1").arg(index);
}

float HeaderParser::valueAfterColon(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(':'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // For example, "*FocalLength: 35" splits into two parts and converts " 35", while
    // "*FocalLength: 1:2" gives three parts and throws.
    if (parts.size() != 2)
        throw PluginUtil::ParserException("HeaderParser: invalid format");
    return PluginUtil::toFloat(parts.at(1));
}

const QString& HeaderParser::nullObjectPrefix()
{
    // A function-local static, built on its first call rather than at library load.
    static const QString prefix(QStringLiteral("*NullObject: "));
    return prefix;
}

} // namespace Importer
