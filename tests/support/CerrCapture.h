#ifndef TESTS_SUPPORT_CERRCAPTURE_H
#define TESTS_SUPPORT_CERRCAPTURE_H

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace TestSupport {

// What the code under test writes to std::cerr while this lives.
class CerrCapture {
public:
    CerrCapture() : previous(std::cerr.rdbuf(captured.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(previous); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

} // namespace TestSupport

#endif
