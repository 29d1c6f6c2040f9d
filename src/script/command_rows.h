#pragma once

#include <vector>

#include "script/keywords.h"

namespace vintalo {

// The rows each family of commands registers in the keyword table (keywordTable gathers
// them): those of its own group, in any order.
std::vector<KeywordFacts> consoleRows();
std::vector<KeywordFacts> httpRows();
std::vector<KeywordFacts> localRows();
std::vector<KeywordFacts> captureRows();
std::vector<KeywordFacts> calculationRows();
std::vector<KeywordFacts> jsonCaptureRows();
// The lines that shape the script (CommandGroup::Structure): a step's heading.
std::vector<KeywordFacts> structureRows();

}  // namespace vintalo
