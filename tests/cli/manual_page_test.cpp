// The man page against what the program knows: every option of --help, every keyword of
// the script's keyword table and every console scheme of "conectar" has an entry of its
// own, so that a new one cannot be added to the program and left out of the manual.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "records/run_store.h"
#include "script/console_schemes.h"
#include "script/keywords.h"

namespace vintalo {
namespace {

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A line of the man page's source as its reader sees the words: "\-" as "-", without
// font changes, zero-width marks, the quotes around macro arguments and the macro.
std::string plainText(std::string line) {
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&", "\\c", "\""}) {
        line = replaced(line, font, "");
    }
    line = replaced(replaced(line, "\\-", "-"), "\\ ", " ");
    if (line.rfind('.', 0) == 0) {
        const std::size_t blank = line.find(' ');
        line = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return line;
}

// An entry of a section: the tag (the line after .TP) and the text below it.
struct ManualEntry {
    std::string tag;
    std::string text;
};

// A section (.SH): its entries, and its whole text, a line each ".br" or paragraph.
struct ManualSection {
    std::vector<ManualEntry> entries;
    std::string text;
};

std::map<std::string, ManualSection> readManual() {
    std::ifstream in(VINTALO_PROJECT_SOURCE_DIR "/packaging/vintalo_router.1");
    EXPECT_TRUE(in) << "no man page";
    std::map<std::string, ManualSection> sections;
    ManualSection* section = nullptr;
    bool tagNext = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            section = &sections[plainText(line.substr(4))];
            continue;
        }
        if (section == nullptr) {
            continue;
        }
        if (line == ".TP") {
            tagNext = true;
            continue;
        }
        if (line == ".br" || line == ".PP") {
            section->text += "\n";
            continue;
        }
        const std::string plain = plainText(line);
        if (tagNext) {
            section->entries.push_back({plain, {}});
            tagNext = false;
        } else if (!section->entries.empty()) {
            section->entries.back().text += plain + " ";
        }
        section->text += plain + " ";
    }
    return sections;
}

bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// Whether `word` stands in `text` as a word of its own, not as a part of a longer one.
bool holdsWord(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !isWordByte(text[at - 1])) &&
            (end == text.size() || !isWordByte(text[end]))) {
            return true;
        }
    }
    return false;
}

// The entries whose tag holds `word`.
std::vector<ManualEntry> entriesFor(const ManualSection& section, const std::string& word) {
    std::vector<ManualEntry> found;
    for (const ManualEntry& entry : section.entries) {
        if (holdsWord(entry.tag, word)) {
            found.push_back(entry);
        }
    }
    return found;
}

// "-h", "--help", "--down-after": the options that --help names.
std::set<std::string> helpOptions() {
    std::set<std::string> options;
    const std::string help = helpText();
    const std::regex option(R"((^|[\s\[|(])(--?[a-z][a-z-]*))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[2]);
    }
    return options;
}

TEST(ManualPageTest, EveryOptionOfTheHelpHasAnEntry) {
    const std::set<std::string> options = helpOptions();
    // Enough to tell that the options were found at all.
    for (const char* known : {"-h", "--help", "--check", "--history", "--pin", "--since"}) {
        EXPECT_EQ(options.count(known), 1u) << known;
    }
    const auto manual = readManual();
    ASSERT_EQ(manual.count("OPTIONS"), 1u);
    for (const std::string& option : options) {
        EXPECT_EQ(entriesFor(manual.at("OPTIONS"), option).size(), 1u)
            << option << " has no entry of its own under OPTIONS";
    }
}

TEST(ManualPageTest, EveryKeywordAndEveryConsoleSchemeHasAnEntry) {
    const auto manual = readManual();
    ASSERT_EQ(manual.count("SCRIPT"), 1u);
    const ManualSection& script = manual.at("SCRIPT");
    for (const KeywordFacts& facts : keywordTable()) {
        const std::string keyword(keywordName(facts.keyword));
        EXPECT_FALSE(entriesFor(script, keyword).empty())
            << keyword << " has no entry under SCRIPT";
    }
    for (const ConsoleScheme* scheme : consoleSchemes()) {
        const std::string address = std::string(scheme->name) + "://";
        bool found = false;
        for (const ManualEntry& entry : entriesFor(script, "conectar")) {
            found = found || entry.tag.find(address) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no entry \"conectar " << address << "...\" under SCRIPT";
    }
}

// --pin reads the key of an https server and that of an SSH server.
TEST(ManualPageTest, PinNamesBothKindsOfServer) {
    const std::string help = helpText();
    const auto manual = readManual();
    const std::vector<ManualEntry> pin = entriesFor(manual.at("OPTIONS"), "--pin");
    ASSERT_EQ(pin.size(), 1u);
    for (const std::string& scheme : {std::string("https://"), std::string("ssh://")}) {
        EXPECT_NE(help.find("vintalo_router --pin " + scheme), std::string::npos)
            << scheme << " in\n"
            << help;
        EXPECT_NE(manual.at("SYNOPSIS").text.find("vintalo_router --pin " + scheme),
                  std::string::npos)
            << scheme << " in\n"
            << manual.at("SYNOPSIS").text;
        EXPECT_NE(pin[0].text.find(scheme), std::string::npos) << scheme << " in\n" << pin[0].text;
    }
}

TEST(ManualPageTest, TheFilesTheProgramKeepsAreListed) {
    const auto manual = readManual();
    ASSERT_EQ(manual.count("FILES"), 1u);
    for (const std::string& file :
         {std::string("/") + RunStore::kFileName, std::string("/vintalo.log"),
          std::string("/vintalo.conf"), std::string("/secrets"), std::string("/vintalo.env"),
          std::string("autostart/vintalo.desktop"), std::string(".timer"),
          std::string("/known_hosts")}) {
        bool found = false;
        for (const ManualEntry& entry : manual.at("FILES").entries) {
            found = found || entry.tag.find(file) != std::string::npos;
        }
        EXPECT_TRUE(found) << file << " has no entry under FILES";
    }
}

}  // namespace
}  // namespace vintalo
