#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

std::vector<KeywordFacts> jsonCaptureRows() {
    return {
        {Keyword::CapturarJson, "capturarjson ", true, G::JsonCapture, M::Secrets, S::Plain, true},
    };
}

}  // namespace vintalo
