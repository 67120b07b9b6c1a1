#ifndef BENCH_STUBHOST_H
#define BENCH_STUBHOST_H

// A host that answers every call the paste makes at the cost of a function call and
// keeps nothing: the paste on it is the plug-in's own share of the paste on the
// simulated host.

#include "hostapi/HostTypes.h"

namespace Bench {

const HostBasicSuite* stubBasicSuite();

// Calls answered since the last reset, to tell that the paste ran through.
long long stubCalls();
void resetStub();

} // namespace Bench

#endif
