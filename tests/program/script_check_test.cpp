#include "program/script_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::time_t at(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST(ScriptCheckTest, NamesEachLikelyMistakeWithItsLineNumber) {
    test::TempDir dir;
    const std::string path = dir.write("vintalo_router.txt",
                                       "Comentario: ligar ao router\n"  // 1 fine
                                       "enviar cedo\n"                  // 2
                                       " conectar 10.0.0.1\n"           // 3
                                       "conetar 10.0.0.1\n"             // 4
                                       "esprar login:\n"                // 5
                                       "conectar \n"                    // 6
                                       "exec\n"                         // 7
                                       "pausa 1.5\n"                    // 8
                                       "pausa 0\n"                      // 9 fine
                                       "httppost http://10.0.0.1/a\n"   // 10
                                       "httpget ftp://10.0.0.1/\n"      // 11
                                       "httppass segredo\n"             // 12
                                       "postvar senha=segredo2\n"       // 13
                                       "httppost /relative\n"           // 14 fine
                                       "esperar Password:\n"            // 15
                                       "enviar segredo3\n");            // 16
    ::chmod(path.c_str(), 0644);
    std::ostringstream out;
    const int code = checkScript(out, {path, "07:45;25:99;now", {}, at(2026, 12, 15, 23, 0)});
    const std::string text = out.str();
    EXPECT_EQ(code, 1);
    const std::vector<std::string> expectedLines = {
        "line 2: enviar before any conectar",
        "line 3: \"conectar\" after leading blanks",
        "line 4: \"conetar\" is one letter away from \"conectar\"",
        "line 5: \"esprar\" is one letter away from \"esperar\"",
        "line 6: conectar without an argument",
        "line 7: \"exec\" without a blank after it",
        "line 8: pausa \"1.5\" is no whole number: it pauses 0 s",
        "line 10: httppost with no postvar before it",
        "line 11: the URL \"ftp://10.0.0.1/\" will fail",
        "chmod 600 " + path,
        "1 schedule entry cannot be read",
        "  line 12: httppass \"****\"",
        "  line 13: postvar \"senha=****\"",
        "  line 16: enviar \"****\"",
        "\"07:45\": next due 2026-12-16 07:45:00",
        "\"25:99\": unreadable: skipped",
    };
    for (const std::string& expected : expectedLines) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* unexpected : {"line 1:", "line 9: pausa \"0\" is", "line 14: the URL",
                                   "line 16: enviar before", "segredo"}) {
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

TEST(ScriptCheckTest, AScriptWithoutMistakesPassesAndAMissingOneIsNamed) {
    test::TempDir dir;
    const std::string path =
        dir.write("vintalo_router.txt", "conectar 10.0.0.1\nesperar login:\nenviar admin\n");
    ::chmod(path.c_str(), 0600);
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, "03:00", {}, at(2026, 12, 15, 2, 0)}), 0) << out.str();
    EXPECT_NE(out.str().find("\"03:00\": next due 2026-12-15 03:00:00"), std::string::npos)
        << out.str();

    std::ostringstream missing;
    EXPECT_EQ(checkScript(missing, {dir.file("none.txt"), std::nullopt, {}, 0}), 66);
    EXPECT_NE(missing.str().find(dir.file("none.txt") + ": no such file"), std::string::npos);
}

}  // namespace
}  // namespace vintalo
