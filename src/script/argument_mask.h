#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "script/script_line.h"
#include "secrets/secret_mask.h"

namespace vintalo {

// A command's argument as the log and the check show it: the "httppass " argument, the
// value of a form field named like a secret, secrets in the command line of "exec ",
// a URL's password and secret query values, and an "enviar " text sent in answer to a
// password prompt become "****". A prompt is the last text waited for, or the last line
// the peer sent (`peerLastLine`, empty where no peer is there).
std::string maskedArgument(Keyword keyword, std::string_view argument, std::string_view lastAwaited,
                           std::string_view peerLastLine = {}, TextEnd end = TextEnd::Whole);

// The most of an argument the run log shows.
inline constexpr std::size_t kShownArgumentBytes = 300;

// The masked argument, and for a longer one its first kShownArgumentBytes bytes (never
// a part of a character) followed by "… (N bytes)". Only that front is looked at, so a
// line of megabytes costs no copy of itself.
std::string loggedArgument(Keyword keyword, std::string_view argument, std::string_view lastAwaited,
                           std::string_view peerLastLine = {});

}  // namespace vintalo
