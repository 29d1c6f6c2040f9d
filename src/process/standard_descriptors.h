#pragma once

namespace vintalo {

// Opens /dev/null on standard input, output or error where the launcher left one closed,
// before the program opens anything: otherwise the log file or a connection would take
// that number, and log lines written to "standard error" would go into it, as would the
// standard streams of a program that "exec " starts.
void keepStandardDescriptorsOpen();

}  // namespace vintalo
