#ifndef PLUGINUTIL_AEEFFECTPARSER_H
#define PLUGINUTIL_AEEFFECTPARSER_H

#include "pluginutil/KeyframeRecords.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <boost/function.hpp>

#include <cstdint>

namespace PluginUtil {

// Parser callbacks; an empty one is skipped. The records they receive live only
// during the call: a callback copies what it keeps.
typedef boost::function<void(const KeyframeHeader&)> HeaderCallback;
typedef boost::function<void(const KeyframeBlock&)> BlockCallback;
// Receives true when nothing at all follows the section's end line.
typedef boost::function<void(bool)> EndCallback;
// Receives the message of a failed named value.
typedef boost::function<void(const QString&)> ErrorCallback;

// Read a named value line's fields: exactly the name, then a value that
// converts. The value is stored also when its conversion fails (as 0); a wrong
// name leaves it untouched. Failures go to onError when it is set, and are
// silent otherwise. out must not be null.
void readNamedFloat(const QStringList& fields, const QString& name, float* out, ErrorCallback onError);
void readNamedUInt(const QStringList& fields, const QString& name, uint32_t* out, ErrorCallback onError);
void readNamedDouble(const QStringList& fields, const QString& name, double* out, ErrorCallback onError);

// Reads one section of keyframe clipboard text, from its
// "Adobe After Effects 6.0 Keyframe Data" line to its "End of Keyframe Data"
// line, from the stream's current position, and leaves the stream right behind
// the end line. Calls the header callback once, the block callback once per
// block in text order, then the end callback.
//
// The stream is borrowed and must outlive the parser. Callbacks are copied:
// wrap a receiver in boost::ref to keep it shared with the caller.
class AEEffectParser {
public:
    AEEffectParser(QTextStream& stream, HeaderCallback headerCallback, BlockCallback blockCallback,
                   EndCallback endCallback);

    // Throws ParserException for malformed text, with the line number counted
    // from this section's first line and that line's text. Anything a callback
    // throws passes through unchanged and ends the parse at once.
    void parse();

private:
    QString readLine();
    [[noreturn]] void throwParseError(const QString& message) const;
    void skipEmptyLine();
    QStringList readSplitLine(QChar separator);
    void readHeader(KeyframeHeader& header);
    void readHeaderValues(KeyframeHeader& header);
    // 1 at the end line (the block untouched), 0 after one whole block.
    int32_t readBlock(KeyframeBlock& block);
    void parseEffectName(const QStringList& fields, EffectName& effectName) const;
    void parseEffectDescription(KeyframeBlock& block);

    HeaderCallback headerCallback;
    BlockCallback blockCallback;
    EndCallback endCallback;
    QTextStream* stream;
    QString currentLine;
    int32_t lineNumber;
};

} // namespace PluginUtil

#endif
