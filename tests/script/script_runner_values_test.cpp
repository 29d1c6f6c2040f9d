// The runner with "${…}" values: replaced in what the commands get, never in what the log
// shows, and no secret value in the log, a box or an error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "script/capture_commands.h"
#include "script/script_runner.h"
#include "secrets/file_secret_store.h"
#include "secrets/masked_values.h"
#include "support/fakes.h"
#include "support/recording_family.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::set<Keyword> allBut(Keyword left) {
    std::set<Keyword> keywords;
    for (const Keyword keyword : allKeywords()) {
        // A step's heading is carried out by no family.
        if (keyword != left && keywordFacts(keyword).group != CommandGroup::Structure) {
            keywords.insert(keyword);
        }
    }
    return keywords;
}

class ScriptRunnerValuesTest : public ::testing::Test {
  protected:
    ScriptRunnerValuesTest() {
        ::setenv("VINTALO_TEST_VALUE", "do ambiente", 1);
        secrets.store("router", "S3nh@ \"do\" router");
        runner.addFamily(others);
        runner.addFamily(captures);
        runner.checkEveryKeywordHasOneFamily();
        runner.setSecretStore(&secrets);
    }
    ~ScriptRunnerValuesTest() override {
        ::unsetenv("VINTALO_TEST_VALUE");
        forgetMaskedValues();
    }

    std::vector<std::string> arguments() const {
        std::vector<std::string> given;
        for (const auto& call : others.calls) {
            given.push_back(call.argument);
        }
        return given;
    }

    test::TempDir dir;
    FileSecretStore secrets{dir.file("secrets")};
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingRunLog log;
    std::string httpBody = "<input name=\"token\" value=\"t0k3n-abc\">";
    std::string consoleText = "Welcome, operador.\r\nrouter>";
    test::RecordingFamily others{allBut(Keyword::Capturar)};
    CaptureCommands captures{{[this] { return httpBody; }, [this] { return consoleText; }},
                             notifier};
    ScriptRunner runner{dir.file("vintalo_router.txt"), pump, notifier};
};

TEST_F(ScriptRunnerValuesTest, CommandsGetTheValuesTheLogShowsTheLinesAsWritten) {
    dir.write("vintalo_router.txt",
              "enviar antes ${token}\n"
              "httpget http://r/login?pw=${secret:router}\n"
              "capturar token value=\"([^\"]+)\"\n"
              "esperar router>\n"
              "capturar quem Welcome, (\\w+)\n"
              "enviar ${token} ${quem} ${env:VINTALO_TEST_VALUE} ${nada}\n"
              "postvar csrf=${token}\n"
              "httpjson {\"t\": \"${token}\"}\n"
              "httpheader X-CSRF-Token: ${token}\n"
              "httpget http://r/;stok=${token}/x\n");
    runner.run();
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::Completed) << log.all();
    EXPECT_EQ(arguments(), (std::vector<std::string>{
                               "antes ${token}",
                               "http://r/login?pw=S3nh%40%20%22do%22%20router",
                               "router>",
                               "t0k3n-abc operador do ambiente ${nada}",
                               "csrf=${token}",  // the family replaces inside the field
                               "{\"t\": \"${token}\"}",
                               "X-CSRF-Token: t0k3n-abc",
                               "http://r/;stok=t0k3n-abc/x",
                           }));
    const std::string text = log.all();
    EXPECT_NE(text.find("line 6: enviar \"${token} ${quem} ${env:VINTALO_TEST_VALUE} ${nada}\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("captured quem from the console text up to the last esperar: "
                        "\"operador\""),
              std::string::npos);
    EXPECT_EQ(text.find("t0k3n-abc"), std::string::npos) << text;
    EXPECT_EQ(text.find("S3nh"), std::string::npos) << text;
    EXPECT_TRUE(notifier.scriptMessages.empty());
}

// --set NAME=VALUE: a value from the run's start, as a capture before line 1 would be.
// A capture of the same name later in the run replaces it (the newer line wins), the
// environment is untouched, a value under a name that looks like a secret is masked, and
// every run starts with the values again.
TEST_F(ScriptRunnerValuesTest, PresetValuesStandFromLineOneUntilACaptureReplacesThem) {
    runner.setPresetValues({{"DEVICE", "r7"}, {"token", "dado"}, {"router_password", "pw-9x"}});
    dir.write("vintalo_router.txt",
              "enviar ${DEVICE} ${token} ${env:VINTALO_TEST_VALUE} ${router_password}\n"
              "httpget http://r/${DEVICE}\n"
              "capturar token value=\"([^\"]+)\"\n"
              "enviar ${DEVICE} ${token}\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        others.calls.clear();
        runner.run();
        EXPECT_EQ(runner.lastOutcome(), RunOutcome::Completed) << log.all();
        EXPECT_EQ(arguments(), (std::vector<std::string>{"r7 dado do ambiente pw-9x", "http://r/r7",
                                                         "r7 t0k3n-abc"}));
    }
    EXPECT_EQ(std::getenv("DEVICE"), nullptr);
    EXPECT_EQ(log.all().find("pw-9x"), std::string::npos) << log.all();
    // The run's warnings know the values: none says that ${DEVICE} names no capture.
    EXPECT_EQ(log.all().find("names no capture"), std::string::npos) << log.all();
}

TEST_F(ScriptRunnerValuesTest, AScriptWithoutValuesGetsItsArgumentsUnchanged) {
    const std::string lines =
        "enviar echo ${x} $HOME ${HOME}\nexec sh -c 'echo ${PATH}'\n"
        "httpget http://r/${a}?b=${b}\npostvar a=${b}\n";
    dir.write("vintalo_router.txt", lines);
    runner.run();
    EXPECT_EQ(arguments(),
              (std::vector<std::string>{"echo ${x} $HOME ${HOME}", "sh -c 'echo ${PATH}'",
                                        "http://r/${a}?b=${b}", "a=${b}"}));
}

TEST_F(ScriptRunnerValuesTest, NoSecretValueReachesABoxOrAnError) {
    // A capture that finds nothing shows the text it looked at, with the secret masked.
    httpBody = "echo S3nh@ \"do\" router";
    dir.write("vintalo_router.txt", "httpget http://r/?${secret:router}\ncapturar x nada(\\d)\n");
    runner.run();
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    EXPECT_NE(notifier.scriptMessages[0].find("\"echo ****\""), std::string::npos)
        << notifier.scriptMessages[0];
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::EndedEarly);

    // An error that quotes what its command was given.
    others.throwOn = "S3nh@ \"do\" router";
    dir.write("vintalo_router.txt", "enviar ${secret:router}\n");
    try {
        runner.run();
        ADD_FAILURE() << "the command did not fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "falhou: ****");
    }
    EXPECT_EQ(log.all().find("S3nh"), std::string::npos) << log.all();
}

TEST_F(ScriptRunnerValuesTest, NoMaskedValueReachesTheRunsResult) {
    // What the records, --status and the desktop's notice show of a run: the failure a
    // command noted on the way, or the error that stopped it.
    ::setenv("VINTALO_TEST_TOKEN", "env-t0k3n", 1);
    struct Case {
        const char* script;
        std::string failingArgument;
        bool quiet;
        const char* errorText;
    };
    const Case cases[] = {
        {"enviar ${secret:router}\n", "S3nh@ \"do\" router", true, "falhou em silêncio: ****"},
        {"enviar ${env:VINTALO_TEST_TOKEN}\n", "env-t0k3n", true, "falhou em silêncio: ****"},
        {"httpget http://r/\ncapturar token value=\"([^\"]+)\"\nenviar a ${token}\n", "a t0k3n-abc",
         true, "falhou em silêncio: a ****"},
        {"enviar ${secret:router}\n", "S3nh@ \"do\" router", false, "falhou: ****"},
    };
    for (const Case& c : cases) {
        dir.write("vintalo_router.txt", c.script);
        others.failQuietlyOn = c.quiet ? c.failingArgument : "<none>";
        others.throwOn = c.quiet ? "<none>" : c.failingArgument;
        try {
            runner.run();
            EXPECT_TRUE(c.quiet) << c.script;
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.quiet) << c.script;
            EXPECT_STREQ(e.what(), c.errorText);
        }
        EXPECT_EQ(runner.lastResult().errorText, c.errorText) << c.script;
    }
    ::unsetenv("VINTALO_TEST_TOKEN");
}

TEST_F(ScriptRunnerValuesTest, ValuesLastOneRunAndCaptureLooksAtWhatAnsweredLast) {
    dir.write("vintalo_router.txt",
              "httpget http://r/\ncapturar token value=\"([^\"]+)\"\nesperar router>\n"
              "capturar token Welcome, (\\w+)\nenviar ${token}\n");
    runner.run();
    ASSERT_EQ(others.calls.size(), 3u);
    EXPECT_EQ(others.calls[2].argument, "operador");

    // The next run starts with no value and nothing answered.
    others.calls.clear();
    dir.write("vintalo_router.txt", "enviar ${token}\ncapturar token (.*)\n");
    runner.run();
    ASSERT_EQ(others.calls.size(), 1u);
    EXPECT_EQ(others.calls[0].argument, "${token}");
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::EndedEarly);
    EXPECT_NE(notifier.scriptMessages.back().find("nothing to search"), std::string::npos);
}

}  // namespace
}  // namespace vintalo
