// libFuzzer's entry for one body, chosen at build time by ZELTO_FUZZ_BODY. A property
// that fails is a finding like a crash: print it and abort, so libFuzzer keeps the input.

#include "fuzz/FuzzBodies.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = FuzzBodies::ZELTO_FUZZ_BODY(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "property failed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
