#ifndef PLUGINUTIL_PARSEREXCEPTION_H
#define PLUGINUTIL_PARSEREXCEPTION_H

#include <cstdint>
#include <stdexcept>
#include <string>

namespace PluginUtil {

// Malformed clipboard text. The keyframe section parser names the line where it
// stopped (counted from 1 at the section's first line) and gives its text in
// UTF-8; every other thrower gives -1 and an empty text.
class ParserException : public std::runtime_error {
public:
    explicit ParserException(const std::string& message);
    ParserException(const std::string& message, int32_t lineNumber, const std::string& lineText);

    int32_t lineNumber;
    std::string lineText;
};

} // namespace PluginUtil

#endif
