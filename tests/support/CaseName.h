#ifndef TESTS_SUPPORT_CASENAME_H
#define TESTS_SUPPORT_CASENAME_H

#include <string>
#include <string_view>

namespace TestSupport {

// gtest takes only letters, digits and '_' in a case name; anything else becomes '_'.
inline std::string gtestName(std::string_view words)
{
    std::string name(words);
    for (char& c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain)
            c = '_';
    }
    return name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P over a table whose cases carry a `name`:
// the listing and the failure report then show the case's own words.
inline constexpr auto caseName = [](const auto& info) { return gtestName(info.param.name); };

} // namespace TestSupport

#endif
