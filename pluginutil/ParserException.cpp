/*
 * Builds the parser exception: -1 and empty text when no line is named, otherwise the given line's
 * number and text.
 */
#include "pluginutil/ParserException.h"

namespace PluginUtil {

ParserException::ParserException(const std::string& message)
    : std::runtime_error(message), lineNumber(-1), lineText()
{
}

ParserException::ParserException(const std::string& message, int32_t lineNumber, const std::string& lineText)
    : std::runtime_error(message), lineNumber(lineNumber), lineText(lineText)
{
}

} // namespace PluginUtil
