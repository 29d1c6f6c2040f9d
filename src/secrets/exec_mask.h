#pragma once

#include <string>
#include <string_view>

#include "secrets/secret_mask.h"

namespace vintalo {

// The command line of "exec " as the log and the check show it, with "****" for the
// value of an option or an assignment named like a secret ("--password=****",
// "--token ****", "PASS=****", "nmcli ... password ****"), the word after "-p" or
// glued to it ("sshpass -p ****", "mysql -p****"), the password of "-u user:****" and
// "--user user:****", and URL passwords. Words are found as the starter splits them, so
// a value in double quotes with blanks in it is masked whole.
std::string maskExecSecrets(std::string_view commandLine, TextEnd end = TextEnd::Whole);

}  // namespace vintalo
