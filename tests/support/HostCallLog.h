#ifndef TESTS_SUPPORT_HOSTCALLLOG_H
#define TESTS_SUPPORT_HOSTCALLLOG_H

#include "hostsim/Host.h"

#include <string>
#include <vector>

namespace TestSupport {

// The calls into one suite ("NAME:VERSION") as "function(detail)", in call order.
inline std::vector<std::string> callsInto(const HostSim::Host& host, const std::string& suite)
{
    std::vector<std::string> result;
    for (const HostSim::CallRecord& call : host.calls()) {
        if (call.suite == suite)
            result.push_back(std::to_string(call.function) + "(" + call.detail + ")");
    }
    return result;
}

} // namespace TestSupport

#endif
