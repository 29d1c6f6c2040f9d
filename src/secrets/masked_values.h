#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// Values that a script run read or captured and that must never be written out in clear:
// the values of "${secret:…}" and of captures named like secrets, in each encoding a
// request may carry them. The run log and the message boxes of a run write "****" in their
// place. Kept for one run at a time; any thread may mask.
void addMaskedValue(std::string_view value);
// Forgets every value: a run starts with none.
void forgetMaskedValues();
// `text` with every known value written as "****", the longest values first.
std::string maskKnownValues(std::string_view text);

}  // namespace vintalo
