#pragma once

#include <QString>
#include <string>
#include <vector>

namespace vintalo {

// The engine words its messages, errors and failures in English, the one language of the
// log, the run records and the command line. The desktop shows them in its own language:
// a text that one of the engine's known texts (below) describes is put in the language of
// the installed translation, each of its parts in turn; a part the engine quotes ("%1" in
// double quotes: an awaited text, a path, a device's answer) stays as it is, and so does
// a text that no known text describes (a library's or a device's own words).
QString desktopWording(const std::string& text);

// The engine's known texts as the engine writes them, with %1, %2, ... for their parts.
const std::vector<const char*>& engineTexts();

// The translation context of the known texts.
inline constexpr const char* kEngineTextContext = "EngineText";

}  // namespace vintalo
