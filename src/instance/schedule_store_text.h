#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vintalo {

// The schedule store's file is an INI file as QSettings (IniFormat) writes it, so that
// files written before are read and other programs' readers still read it: "[GROUP]"
// lines, "KEY=VALUE" lines, and byte arrays written "@ByteArray(...)" with QSettings'
// escapes ("\n", "\"", "\\", "\xHH", ...), the whole value in quotes when it holds ';',
// ',' or '='. Functions of the text alone.

// The value of `key` in the section `group` of `text`, as QSettings reads it as a byte
// array; nothing when there is none, or when it is written in a way QSettings would not
// read as one text (a list, a comment after it, another type).
std::optional<std::string> iniValue(std::string_view text, std::string_view group,
                                    std::string_view key);

// `bytes` written as QSettings writes a byte array: "@ByteArray(...)", escaped.
std::string iniByteArray(std::string_view bytes);

// The text with the section `group` given way to one that holds `values` (written as
// byte arrays) where the first stood, at the end when none did; every other line stays
// as it was.
std::string iniTextWithGroup(std::string_view text, std::string_view group,
                             const std::vector<std::pair<std::string, std::string>>& values);

// The text with each key of `changes` in the section `group` set to its value (written as a
// byte array) or, for none, removed; the section's other lines stay as they were (keys that
// a newer program wrote), and a missing section is added at the end.
std::string iniTextWithKeys(
    std::string_view text, std::string_view group,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes);

}  // namespace vintalo
