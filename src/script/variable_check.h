#pragma once

#include <set>
#include <string>
#include <vector>

#include "script/keywords.h"

namespace vintalo {

class SecretStore;

// What the check (--check) says of the values a script captures and uses: the captures and
// the "${…}" references in line order, and warnings for what will most likely go wrong (a
// use before its capture, a reference that names nothing, a "${env:…}" or "${secret:…}"
// that names nothing and so stops the run), with those that the check rules of the rows
// give of the values (a "capturar " line whose name or regular expression cannot work, a
// header the program refuses, an "httpjson " text that is no JSON, and the like). Reads no
// secret and shows no value: "${env:…}" is only said to be set or not (here, or in the
// environment file of the package's service), and of "${secret:…}" the store is asked
// only whether it holds the name.
class VariableCheck {
  public:
    // One command line as written, in line order: the values it uses.
    void line(int number, Keyword keyword, const std::string& argument);
    // The line sets the value NAME.
    void sets(int number, Keyword keyword, const std::string& name);
    // "line N: TEXT" among the warnings.
    void warnAt(int number, const std::string& text);

    // NAME has a value before line 1 (--set NAME=VALUE): a use of it warns of nothing.
    void presetBeforeLine1(const std::string& name) { preset_.insert(name); }

    // After the last line. Empty when the script neither captures nor uses a value.
    std::vector<std::string> listing() const;
    // Each "line N: …", in line order. `secrets` (when given) is asked whether it holds
    // each secret named, once a name.
    std::vector<std::string> warnings(SecretStore* secrets = nullptr) const;

  private:
    struct Event {
        int line;
        Keyword keyword;
        bool capture;  // else a use
        std::string name;
    };

    std::vector<Event> events_;
    std::set<std::string> preset_;
    std::vector<std::pair<int, std::string>> lineWarnings_;
};

}  // namespace vintalo
