#ifndef IMPORTER_HEADERPARSER_H
#define IMPORTER_HEADERPARSER_H

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdint>

namespace Importer {

// First line of every camera-track text, built at library load: the header
// reader's first line and the paste command's clipboard test.
extern const QString clipboardHeader;

// Reads the camera-track header in its constructor and leaves the stream on
// the line after "*EndHeader", where the keyframe sections begin.
//
// Throws PluginUtil::ParserException (line -1, no line text) when the first line
// is not clipboardHeader, when a film size, focal length or null count line has
// no colon or more than one, and when the text ends before "*EndHeader". Any
// other line is reported on std::cerr and skipped.
class HeaderParser {
public:
    explicit HeaderParser(QTextStream& stream);

    // The name of the null at index, from 0: its "*NullObject: " line, or
    // "zelto null <index>" past the named ones.
    QString nullName(int32_t index) const;

    // The number after the line's only colon; 0 when it does not convert.
    static float valueAfterColon(const QString& line);

    float filmSize;
    float focalLength;
    // Truncated; NaN and counts outside the 32-bit range read as -2147483648.
    int32_t numberOfNulls;
    // Only the names given in the text: nullName supplies the defaults, so a
    // huge null count costs nothing here.
    QStringList nullNames;

private:
    static const QString& nullObjectPrefix();

    // Read only while the constructor runs.
    QTextStream* stream;
};

} // namespace Importer

#endif
