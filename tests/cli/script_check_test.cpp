#include "cli/script_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "instance/schedule_store.h"
#include "records/store_contents.h"
#include "script/run_outcome.h"
#include "script/script_file.h"
#include "secrets/file_secret_store.h"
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
        "\"25:99\": unreadable: never comes due",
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

TEST(ScriptCheckTest, WithoutAScheduleTextShowsTheOneKeptForTheScript) {
    test::TempDir dir;
    const std::string path = dir.write("vintalo_router.txt", "exec true\n");
    ::chmod(path.c_str(), 0600);
    ScheduleStore store(dir.file("vintalo.conf"));
    std::ostringstream none;
    EXPECT_EQ(checkScript(none, {path, std::nullopt, {}, at(2026, 12, 15, 2, 0), nullptr, &store}),
              0);
    EXPECT_NE(none.str().find("schedule: none given"), std::string::npos) << none.str();

    ASSERT_TRUE(store.save(realScriptPath(path), "03:00"));
    std::ostringstream kept;
    EXPECT_EQ(checkScript(kept, {path, std::nullopt, {}, at(2026, 12, 15, 2, 0), nullptr, &store}),
              0);
    EXPECT_NE(kept.str().find("schedule: \"03:00\" (none given: the one kept for this script"),
              std::string::npos)
        << kept.str();
    EXPECT_NE(kept.str().find("\"03:00\": next due 2026-12-15 03:00:00"), std::string::npos)
        << kept.str();
    EXPECT_EQ(kept.str().find("none given (the desktop asks"), std::string::npos);

    // A schedule text given is the one a start takes.
    std::ostringstream given;
    EXPECT_EQ(checkScript(given, {path, "04:00", {}, at(2026, 12, 15, 2, 0), nullptr, &store}), 0);
    EXPECT_NE(given.str().find("schedule: \"04:00\"\n"), std::string::npos) << given.str();
}

TEST(ScriptCheckTest, ShowsTheKeptNoticesMaskedAndWarnsOfAFileOthersMayRead) {
    test::TempDir dir;
    const std::string path = dir.write("vintalo_router.txt", "exec true\n");
    ::chmod(path.c_str(), 0600);
    ScheduleStore store(dir.file("vintalo.conf"));
    ASSERT_TRUE(store.saveNotices(realScriptPath(path),
                                  KeptNotices{{"https://hooks.example.net/tok3n"}, std::nullopt}));
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, "03:00", {}, at(2026, 12, 15, 2, 0), nullptr, &store}), 0);
    EXPECT_NE(out.str().find("notices: kept for the script, on every event\n"
                             "  https://hooks.example.net/****\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("tok3n"), std::string::npos) << out.str();

    ::chmod(store.file().c_str(), 0604);
    std::ostringstream open;
    EXPECT_EQ(checkScript(open, {path, "03:00", {}, at(2026, 12, 15, 2, 0), nullptr, &store}), 1);
    EXPECT_NE(open.str().find("others can read it: chmod 600"), std::string::npos) << open.str();
}

std::string checkOf(const std::string& script, mode_t mode, int& code) {
    test::TempDir dir;
    const std::string path = dir.write("vintalo_router.txt", script);
    ::chmod(path.c_str(), mode);
    std::ostringstream out;
    code = checkScript(out, {path, "03:00", {}, at(2026, 12, 15, 2, 0)});
    return out.str();
}

TEST(ScriptCheckTest, NamesAMalformedPinAClosedConnectionAndTheExampleAddress) {
    int code = 0;
    const std::string text = checkOf(
        "conectar 192.0.2.1\n"                 // 1
        "disconectar\n"                        // 2
        "enviar reconnect\n"                   // 3
        "esperar >\n"                          // 4
        "httppin sha256//short=\n"             // 5
        "httppin \n"                           // 6 fine
        "httpget http://198.51.100.7:8080/\n"  // 7
        "httpget /status\n"                    // 8 fine
        "conectar 203.0.113.9:2323\n"          // 9
        "enviar admin\n"                       // 10 fine
        "httpget https://[2001:db8::1]/\n"     // 11
        "conectar 192.168.1.1\n"               // 12 fine
        "httppin sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n",
        0600, code);
    EXPECT_EQ(code, 1);
    const std::string warnings = text.substr(text.find("warnings:"));
    const std::string example = " is an example address, set aside for documentation";
    for (const std::string& expected : {
             "line 1: 192.0.2.1" + example,
             std::string("line 3: enviar after the disconectar of line 2 with no conectar since"),
             std::string("line 4: esperar after the disconectar of line 2"),
             std::string("line 5: httppin \"sha256//short=\" is not in the form sha256//BASE64"),
             "line 7: 198.51.100.7" + example,
             "line 9: 203.0.113.9" + example,
             "line 11: [2001:db8::1]" + example,
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* unexpected : {"line 6: httppin", "line 8: 1", "line 10: enviar after",
                                   "line 12: 192.168.1.1 is", "line 13: httppin \"", "chmod"}) {
        EXPECT_EQ(warnings.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

// A command line longer than a line may be is an error of the check, as of a run; a
// comment that long is read through.
TEST(ScriptCheckTest, ACommandLineOverOneMebibyteIsAnError) {
    const std::string over(kMaxScriptLineBytes + 1 - 5, 'x');
    int code = 0;
    std::string text = checkOf("pausa 1\nexec " + over + "\npausa 3\n", 0600, code);
    EXPECT_EQ(code, kExitNoScript);
    EXPECT_NE(text.find("cannot be read: "), std::string::npos) << text.substr(0, 500);
    EXPECT_NE(text.find("Line 2 is longer than 1 MiB"), std::string::npos) << text.substr(0, 500);
    EXPECT_LT(text.size(), 1000u);

    text = checkOf("pausa 1\n# " + over + "\npausa 3\n", 0600, code);
    EXPECT_EQ(code, 0) << text.substr(0, 500);
    EXPECT_NE(text.find("line 3: pausa \"3\""), std::string::npos) << text.substr(0, 500);
}

// --check judges the schedule by the rule every start follows: it names each entry that
// can never come due and says that a start would be refused, where it used to say
// "skipped" of a text that headless then ran for ever.
TEST(ScriptCheckTest, SaysWhichScheduleAStartWouldRefuse) {
    test::TempDir dir;
    const std::string path = dir.write("vintalo_router.txt", "exec true\n");
    ::chmod(path.c_str(), 0600);
    const struct {
        const char* schedule;
        int code;
        std::vector<std::string> expected;
        std::vector<std::string> unexpected;
    } cases[] = {
        {"now;07:45", 0, {"\"07:45\": next due", "no warnings"}, {"\"\": ", "refused"}},
        {"07:45;19:30i",
         1,
         {"\"19:30i\": unreadable: never comes due",
          "1 schedule entry cannot be read and will never come due: a start with this "
          "schedule is refused (exit 64)"},
         {}},
        {"25:00;19h30",
         1,
         {"\"25:00\": unreadable", "\"19h30\": unreadable",
          "2 schedule entries cannot be read and will never come due: a start"},
         {}},
        {"*",
         1,
         {"the schedule text holds no time of day and no \"now\": nothing would ever come due: a "
          "start with this schedule is refused (exit 64)"},
         {}},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(checkScript(out, {path, c.schedule, {}, at(2026, 12, 15, 2, 0)}), c.code)
            << out.str();
        for (const std::string& expected : c.expected) {
            EXPECT_NE(out.str().find(expected), std::string::npos) << expected << " not in\n"
                                                                   << out.str();
        }
        for (const std::string& unexpected : c.unexpected) {
            EXPECT_EQ(out.str().find(unexpected), std::string::npos) << unexpected << " in\n"
                                                                     << out.str();
        }
    }
}

TEST(ScriptCheckTest, ShowsTheScheduleAsASystemdTimerWouldHoldIt) {
    int code = 0;
    const std::string text = checkOf("exec true\n", 0600, code);
    EXPECT_NE(text.find("as a systemd timer (--timer): OnCalendar=*-*-* 03:00:00\n"),
              std::string::npos)
        << text;
}

TEST(ScriptCheckTest, KnowsTheSshLines) {
    int code = 0;
    const std::string text = checkOf(
        "sshpass segredo\n"                                            // 1
        "sshpin SHA256:short\n"                                        // 2
        "sshlegacy\n"                                                  // 3
        "conectar ssh://admin:segredo2@192.168.1.1\n"                  // 4
        "conectar ssh://192.168.1.1\n"                                 // 5
        "conectar 192.168.1.1:70000\n"                                 // 6
        "sshpin SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"  // 7 fine
        "conectar ssh://admin@[fe80::1]:2222\n"                        // 8 fine
        "sshkey ~/.ssh/id_router\n",                                   // 9 fine
        0600, code);
    EXPECT_EQ(code, 1);
    for (const char* expected :
         {"line 1: sshpass \"****\"", "line 2: ", "line 3: sshlegacy also offers",
          "line 4: conectar", "sshpass", "line 5: conectar", "line 6: conectar"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    const std::string warnings = text.substr(text.find("warnings:"));
    for (const char* unexpected : {"segredo", "line 7:", "line 8:", "line 9:"}) {
        EXPECT_EQ(warnings.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
    EXPECT_EQ(text.find("segredo"), std::string::npos) << text;
}

TEST(ScriptCheckTest, KnowsTheSerialLines) {
    int code = 0;
    const std::string text = checkOf(
        "conectar serial:///dev/ttyUSB2\n"                     // 1 fine
        "disconectar\n"                                        // 2
        "conectar serial:///dev/ttyACM0?baud=12345\n"          // 3
        "disconectar\n"                                        // 4
        "conectar serial:///home/user/modem?baud=9600\n"       // 5
        "disconectar\n"                                        // 6
        "conectar serial://dev/ttyUSB2\n"                      // 7
        "disconectar\n"                                        // 8
        "conectar serial:///dev/ttyUSB2?baud=9600&parity=n\n"  // 9
        "enviar AT+CFUN=1,1\n"                                 // 10 fine
        "esperar OK\n"                                         // 11 fine
        "disconectar\n",                                       // 12
        0600, code);
    EXPECT_EQ(code, 1);
    for (const char* expected :
         {"line 3: conectar \"serial:///dev/ttyACM0?baud=12345\" will fail: Unsupported baud rate "
          "12345",
          "line 5: the serial device /home/user/modem lies outside /dev",
          "line 7: conectar \"serial://dev/ttyUSB2\" will fail: A serial address names a device "
          "by its path: write serial:///dev/DEVICE.",
          "line 9: conectar \"serial:///dev/ttyUSB2?baud=9600&parity=n\" will fail: Unknown "
          "setting \"parity\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    const std::string warnings = text.substr(text.find("warnings:"));
    for (const char* unexpected : {"line 1:", "line 10:", "line 11:"}) {
        EXPECT_EQ(warnings.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

// A value in a console address, a pin or a pause is known only when the script runs: the
// check says nothing of the form it has as written, and still reads the lines without one.
TEST(ScriptCheckTest, LeavesTheFormOfALineWithAValueToTheRun) {
    // Set, so that the check has nothing to say of the variables themselves; what they
    // hold is the run's to read.
    const char* const variables[] = {"VINTALO_CHECK_CONSOLE", "VINTALO_CHECK_SSH_PIN",
                                     "VINTALO_CHECK_HTTP_PIN", "VINTALO_CHECK_PAUSE"};
    for (const char* name : variables) {
        ::setenv(name, "x", 1);
    }
    int code = 0;
    const std::string text = checkOf(
        "calcular router \"192.168.1.1:2222\"\n"       // 1 fine
        "calcular modem \"/dev/ttyUSB2\"\n"            // 2 fine
        "conectar ssh://root@${router}\n"              // 3 fine
        "disconectar\n"                                // 4
        "conectar serial://${modem}\n"                 // 5 fine
        "disconectar\n"                                // 6
        "conectar ${env:VINTALO_CHECK_CONSOLE}\n"      // 7 fine
        "disconectar\n"                                // 8
        "sshpin ${env:VINTALO_CHECK_SSH_PIN}\n"        // 9 fine
        "httppin ${env:VINTALO_CHECK_HTTP_PIN}\n"      // 10 fine
        "pausa ${env:VINTALO_CHECK_PAUSE}\n"           // 11 fine
        "conectar serial:///dev/ttyUSB2?baud=12345\n"  // 12
        "disconectar\n"                                // 13
        "sshpin SHA256:short\n"                        // 14
        "httppin sha256//short=\n"                     // 15
        "pausa dez\n",                                 // 16
        0600, code);
    EXPECT_EQ(code, 1);
    const std::string warnings = text.substr(text.find("warnings:"));
    for (const char* unexpected :
         {"line 3:", "line 5:", "line 7:", "line 9:", "line 10:", "line 11:"}) {
        EXPECT_EQ(warnings.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
    for (const char* expected : {"line 12: conectar", "line 14: ", "line 15: httppin",
                                 "line 16: pausa \"dez\" is no whole number"}) {
        EXPECT_NE(warnings.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* name : variables) {
        ::unsetenv(name);
    }
}

// Only httppass made a script that others can read worth a warning; every secret that the
// log masks does.
TEST(ScriptCheckTest, AScriptThatOthersCanReadHoldsNoSecret) {
    const struct {
        const char* script;
        int secretLine;  // 0: none
    } cases[] = {
        {"httppass segredo\n", 1},
        {"pausa 0\nhttpget http://admin:segredo@10.0.0.1/\n", 2},
        {"conectar 10.0.0.1\nesperar Senha:\nenviar segredo\n", 3},
        {"postvar password=segredo\nhttppost http://10.0.0.1/\n", 1},
        {"httpget http://admin@10.0.0.1/\nconectar 10.0.0.1\nesperar login:\nenviar admin\n", 0},
        // What the secret store or the environment holds is not in the file.
        {"httppass ${secret:router}\nsshpass ${env:ROUTER_PASSWORD}\n", 0},
        {"httpget http://admin:${secret:router}@10.0.0.1/\n", 0},
        {"conectar 10.0.0.1\nesperar Senha:\nenviar ${secret:router}\n", 0},
        {"pausa 0\nhttppass segredo${secret:router}\n", 2},
        {"httpget http://admin:${secret:router}segredo@10.0.0.1/\n", 1},
        {"httpjson {\"username\": \"root\", \"password\": \"${secret:router}\"}\n", 0},
        {"httpxml <r><Password>${senha}</Password></r>\n", 0},
        {"httpjson {\"password\": \"${secret:router}\", \"token\": \"segredo\"}\n", 1},
    };
    for (const auto& c : cases) {
        for (const mode_t mode : {0644, 0640, 0600}) {
            int code = 0;
            const std::string text = checkOf(c.script, mode, code);
            const bool warned = text.find("chmod 600 ") != std::string::npos;
            EXPECT_EQ(warned, c.secretLine > 0 && mode != 0600) << c.script << mode << text;
            if (warned) {
                EXPECT_NE(text.find("holds a password (first on line " +
                                    std::to_string(c.secretLine) + ") and others can read it"),
                          std::string::npos)
                    << text;
            }
            EXPECT_EQ(text.find("segredo"), std::string::npos) << text;
        }
    }
}

TEST(ScriptCheckTest, ListsCapturesAndUsesAndWarnsOfWhatWillNotWork) {
    test::TempDir dir;
    const std::string path =
        dir.write("vintalo_router.txt",
                  "enviar ${cedo}\n"                                     // 1 before its capture
                  "capturar cedo (x)\n"                                  // 2 nothing to look at
                  "httpget http://r/login\n"                             // 3
                  "capturar csrf name=\"csrf\" value=\"([0-9a-f]+)\"\n"  // 4
                  "postvar csrf=${csrf}\n"                               // 5
                  "postvar password=${secret:router}\n"                  // 6
                  "postvar user=${env:VINTALO_CHECK_UNSET}\n"            // 7
                  "httppost http://r/;stok=${csrf}/login\n"              // 8
                  "capturar 9x (x)\n"                                    // 9 bad name
                  "capturar mal (unclosed\n"                             // 10 bad pattern
                  "httpheader Host: evil\n"                              // 11 refused
                  "httpheader sem dois pontos\n"                         // 12 no NAME: VALUE
                  "httpheader X-CSRF-Token: ${csrf}\n"                   // 13
                  "httpjson {\"a\": ${csrf}}\n"                          // 14 outside quotes
                  "httpjson {\"a\": \"${csrf}\",}\n"                     // 15 no JSON
                  "httpjson {\"a\": \"${csrf}\"}\n"                      // 16
                  "httppost ${url}\n"                                    // 17 names nothing
                  "enviar ${secret:mau nome} ${secret:x:y}\n");          // 18 no secret name
    ::chmod(path.c_str(), 0600);
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, std::nullopt, {}, 0}), 1);
    const std::string text = out.str();
    const std::vector<std::string> expectedLines = {
        "values captured and used:\n"
        "  line 1: enviar uses ${cedo}\n"
        "  line 2: capturar cedo\n"
        "  line 4: capturar csrf\n"
        "  line 5: postvar uses ${csrf}\n"
        "  line 6: postvar uses ${secret:router} (from the secret store; not read by the "
        "check)\n"
        "  line 7: postvar uses ${env:VINTALO_CHECK_UNSET} (from the environment; not set "
        "here)\n"
        "  line 8: httppost uses ${csrf}\n",
        "line 1: ${cedo} is used before its capture on line 2: it stays as written here",
        "line 2: capturar before any httpget, httppost or esperar",
        "line 9: capturar \"9x\" is no name for a value",
        "line 10: capturar mal: the regular expression does not compile",
        "line 11: httpheader Host is refused",
        "line 12: httpheader without NAME: VALUE",
        "line 14: httpjson holds a ${...} outside quotes",
        "line 15: httpjson is no JSON",
        "line 17: ${url} names no capture: it stays as written",
        "line 18: ${secret:x:y} is no secret name",
    };
    for (const std::string& expected : expectedLines) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* unexpected :
         {"line 5: ${csrf}", "line 8: the URL", "line 13: httpheader X", "line 16: httpjson is",
          "line 16: httpjson holds", "line 17: the URL", "with no postvar"}) {
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

// A secret the store lacked passed --check with "no warnings", and the run then sent the
// reference as its text. The check warns of each reference that would stop the run, asks
// the store only whether it holds a name (once a name) and never reads a value.
TEST(ScriptCheckTest, WarnsOfAnEnvironmentVariableOrASecretThatWouldStopTheRun) {
    test::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    ::setenv("VINTALO_CHECK_SET", "admin", 1);
    ::unsetenv("VINTALO_CHECK_IN_FILE");
    ::unsetenv("VINTALO_CHECK_UNSET");
    struct AskedStore final : SecretStore {
        explicit AskedStore(std::string path) : file(std::move(path)) {}
        std::string description() const override { return file.description(); }
        std::optional<std::string> lookup(const std::string&,
                                          const std::function<void()>&) override {
            ADD_FAILURE() << "the check read a secret";
            return std::nullopt;
        }
        std::optional<bool> holds(const std::string& name,
                                  const std::function<void()>& waiting) override {
            ++asked;
            return file.holds(name, waiting);
        }
        void store(const std::string& name, const std::string& value) override {
            file.store(name, value);
        }
        FileSecretStore file;
        int asked = 0;
    } secrets(dir.file("config/vintalo/secrets"));
    secrets.store("router", "S3nh@-nunca-mostrada");
    const std::string envFile = dir.write("config/vintalo/vintalo.env",
                                          "VINTALO_SCHEDULE=03:00\nVINTALO_CHECK_IN_FILE=admin\n");
    const std::string path =
        dir.write("vintalo_router.txt",
                  "httpget http://r/login\n"                      // 1
                  "postvar password=${secret:router}\n"           // 2 held
                  "postvar password=${secret:router_senha}\n"     // 3 not held
                  "postvar user=${env:VINTALO_CHECK_SET}\n"       // 4 set here
                  "postvar user=${env:VINTALO_CHECK_IN_FILE}\n"   // 5 set in the file
                  "postvar user=${env:VINTALO_CHECK_UNSET}\n"     // 6 set nowhere
                  "httpheader X-Senha: ${secret:router_senha}\n"  // 7 asked before
                  "httppost http://r/login\n");                   // 8
    ::chmod(path.c_str(), 0600);

    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, std::nullopt, {}, 0, &secrets}), 1);
    const std::string text = out.str();
    for (const std::string& expected : {
             "line 3: ${secret:router_senha} is not in " + dir.file("config/vintalo/secrets") +
                 ": the run stops at this line (store it with: vintalo_router --secret "
                 "router_senha)",
             std::string("line 7: ${secret:router_senha} is not in "),
             "line 6: ${env:VINTALO_CHECK_UNSET} is set neither here nor in " + envFile +
                 ": a run without it stops at this line",
             "line 5: postvar uses ${env:VINTALO_CHECK_IN_FILE} (from the environment; not set "
             "here; set in " +
                 envFile + ")",
             std::string("line 4: postvar uses ${env:VINTALO_CHECK_SET} (from the environment; "
                         "set here)"),
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* unexpected : {"line 2: ${secret", "line 4: ${env", "line 5: ${env", "S3nh@"}) {
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
    EXPECT_EQ(secrets.asked, 2);

    // Without a store to ask, nothing is said of secrets; a store that cannot be used is
    // named, as the run would stop on it.
    std::ostringstream unasked;
    checkScript(unasked, {path, std::nullopt, {}, 0});
    EXPECT_EQ(unasked.str().find("${secret:router_senha} is not in"), std::string::npos)
        << unasked.str();
    ::chmod(dir.file("config/vintalo/secrets").c_str(), 0644);
    std::ostringstream refused;
    checkScript(refused, {path, std::nullopt, {}, 0, &secrets});
    EXPECT_NE(refused.str().find("line 2: ${secret:router} cannot be looked up ("),
              std::string::npos)
        << refused.str();
    ::unsetenv("VINTALO_CHECK_SET");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ScriptCheckTest, ReadsTheExpressionsOfCalcularWithoutComputingThem) {
    test::TempDir dir;
    const std::string secrets = dir.write("secrets", "box=S3nh@-nunca\n");
    ::chmod(secrets.c_str(), 0600);
    const std::string path = dir.write(
        "vintalo_router.txt",
        "httpget http://r/login_sid.lua\n"                                                  // 1
        "capturar ch <Challenge>(\\w+)</Challenge>\n"                                       // 2
        "calcular resp ${ch} + \"-\" + hex(md5(utf16le(${ch} + \"-\" + ${secret:box})))\n"  // 3
        "httpget http://r/login_sid.lua?response=${resp}\n"                                 // 4
        "calcular mal md4(${ch})\n"                                                         // 5
        "calcular 9x \"a\"\n"                                                               // 6
        "calcular aberto \"a\n"                                                             // 7
        "calcular lento pbkdf2_sha256(\"p\", \"s\", 20000000)\n"                            // 8
        "calcular cedo ${tarde}\n"                                                          // 9
        "calcular tarde unhex(\"zz\")\n"                                                    // 10
        "calcular \n");                                                                     // 11
    ::chmod(path.c_str(), 0600);
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, std::nullopt, {}, 0}), 1);
    const std::string text = out.str();
    for (const std::string& expected : {
             std::string("  line 3: calcular \"resp ${ch} + \"-\" + hex(md5(utf16le(${ch} + \"-\" "
                         "+ ${secret:box})))\"\n"),
             std::string("  line 3: calcular uses ${ch}\n"
                         "  line 3: calcular uses ${secret:box} (from the secret store; not read "
                         "by the check)\n"
                         "  line 3: calcular resp\n"
                         "  line 4: httpget uses ${resp}\n"),
             std::string("line 5: calcular mal: unknown function \"md4\" at character 1 of the "
                         "expression: the run will stop here"),
             std::string("line 6: calcular \"9x\" is no name for a value"),
             std::string("line 7: calcular aberto: quoted text not closed at character 1 of the "
                         "expression: the run will stop here"),
             std::string("line 8: calcular lento: pbkdf2_sha256: more than 10000000 iterations "
                         "in all, the bound of a calculation's time at character 25 of the "
                         "expression: the run will stop here"),
             std::string("line 9: ${tarde} is used before its capture on line 10"),
             std::string("line 11: calcular without an argument"),
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    // Read, not computed: unhex of what is no hexadecimal text is found only by a run.
    for (const char* unexpected :
         {"line 3: calcular resp:", "line 4: ${resp}", "calcular tarde:", "S3nh@"}) {
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

TEST(ScriptCheckTest, KnowsTheLinesOfJsonCapturesXmlBodiesAndProgramsWaitedFor) {
    test::TempDir dir;
    const std::string path =
        dir.write("vintalo_router.txt",
                  "capturarjson cedo data.token\n"                    // 1 no answer yet
                  "httpjson {\"method\": \"login\"}\n"                // 2
                  "httppost http://r/ubus\n"                          // 3
                  "capturarjson sessao result[1].ubus_rpc_session\n"  // 4
                  "capturarjson 9x data\n"                            // 5 bad name
                  "capturarjson mal data..token\n"                    // 6 bad path
                  "httpxml <a><b></a>\n"                              // 7 not well-formed
                  "httpxml <${tag}/>\n"                               // 8 outside values
                  "httpxml <u:X xmlns:u='urn:x'><NewPassword>${sessao}</NewPassword></u:X>\n"  // 9
                  "postvar a=1\n"                                                              // 10
                  "httpjson {\"s\": \"${sessao}\"}\n"                                          // 11
                  "httppost http://r/api\n"                                     // 12 two left out
                  "executar assinatura openssl dgst -sha256 -hmac ${sessao}\n"  // 13
                  "executar 9y true\n"                                          // 14 bad name
                  "executar vazio\n"                                            // 15 no command
                  "httpget http://r/?s=${assinatura}\n");                       // 16
    ::chmod(path.c_str(), 0600);
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, std::nullopt, {}, 0}), 1);
    const std::string text = out.str();
    for (const std::string& expected : {
             std::string("  line 9: httpxml \"<u:X xmlns:u='urn:x'><NewPassword>${sessao}"
                         "</NewPassword></u:X>\"\n"),
             std::string("  line 4: capturarjson sessao\n"),
             std::string("  line 9: httpxml uses ${sessao}\n"),
             std::string("  line 13: executar uses ${sessao}\n"
                         "  line 13: executar assinatura\n"),
             std::string("  line 16: httpget uses ${assinatura}\n"),
             std::string("line 1: capturarjson before any httpget or httppost: there is no "
                         "answer to look at"),
             std::string("line 5: capturarjson \"9x\" is no name for a value"),
             std::string("line 6: capturarjson mal: the path cannot be read (a member name "
                         "expected at character 6): the run will stop here"),
             std::string("line 7: httpxml is no well-formed XML ("),
             std::string("line 8: httpxml holds a ${...} outside text and attribute values"),
             std::string("line 12: httppost sends the JSON of httpjson on line 11: the XML of "
                         "httpxml on line 9 is not sent"),
             std::string("line 12: httppost sends the JSON of httpjson: the postvar fields "
                         "before it are not sent"),
             std::string("line 14: executar \"9y\" is no name for a value"),
             std::string("line 15: executar vazio without a command line after the name"),
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
    for (const char* unexpected :
         {"line 4: capturarjson before", "line 3: httppost with no postvar", "line 9: httpxml is",
          "line 9: httpxml holds", "line 13: ${sessao}", "line 16: ${assinatura}",
          "line 13: executar assinatura without"}) {
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in\n" << text;
    }
}

TEST(ScriptCheckTest, NeverReadsASecretAndWarnsOfFieldsAJsonBodyLeavesOut) {
    test::TempDir dir;
    // A secret file the check could read, were it to read one.
    const std::string secrets = dir.write("secrets", "router=S3nh@-nunca\n");
    ::chmod(secrets.c_str(), 0600);
    const std::string path = dir.write("vintalo_router.txt",
                                       "httpjson {\"password\": \"literal-S3nh@\"}\n"
                                       "httppost http://r/api\n"
                                       "postvar a=1\n"
                                       "httpjson {\"p\": \"${secret:router}\"}\n"
                                       "httppost http://r/api\n");
    ::chmod(path.c_str(), 0600);
    std::ostringstream out;
    EXPECT_EQ(checkScript(out, {path, std::nullopt, {}, 0}), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find("line 1: httpjson \"{\"password\": \"****\"}\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("line 5: httppost sends the JSON of httpjson: the postvar fields"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("line 2: httppost with no postvar"), std::string::npos) << text;
    EXPECT_EQ(text.find("S3nh@"), std::string::npos) << text;
}

}  // namespace
}  // namespace vintalo
