#pragma once

#include <cstdio>
#include <cstdlib>

namespace vintalo::fuzz {

// A property that fails is a finding: name it and abort, so that libFuzzer keeps the
// input that broke it.
inline void check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace vintalo::fuzz
