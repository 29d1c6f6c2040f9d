#pragma once

#include <string>
#include <vector>

namespace vintalo {

// The words of a command line as "exec " and "executar " split it, as a shell splits
// words and double quotes, without a shell: blanks part words outside quotes, a quote
// toggles quoting, three in a row stand for a quote character.
std::vector<std::string> commandWords(const std::string& commandLine);

}  // namespace vintalo
