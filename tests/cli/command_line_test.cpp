/*
 * Tests parseCommandLine and helpText by feeding argument vectors and comparing fields of the
 * returned CommandLine, or a fragment of its error text, with expected values. Most tests hold a
 * table of rows and loop over it, printing the arguments with PrintToString so that a failing row
 * names its input. An empty CommandLine::error means the line was accepted, and several rows show
 * that the fields read before a refusal stay filled in. The tests cover the schedule text, the
 * record printers, watch mode, reporting, --set, --timer, --secret, --status, conflicts between
 * tasks, the help text and --report.
 */
#include "cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vintalo {
namespace {

// One row of the first table: the arguments and the fields expected of them; `error` only says
// whether some error text is expected, not what it says.
struct LineCase {
    std::vector<std::string> args;
    const char* schedule;  // nullptr: none
    bool headless;
    bool check;
    const char* script;  // nullptr: none
    bool error;
};

// Options are matched only in their exact spelling and may come before or after the schedule; the
// first word that is no option becomes the schedule, so {"07:45", "now"} keeps "07:45" alone.
TEST(CommandLineTest, TakesOnlyExactOptionsAnywhereAndTheFirstOtherArgumentAsSchedule) {
    // --script always takes the next word as its path, even one beginning with "-" or naming an
    // option ("--headless" becomes the path and headless stays false); --script as the last word,
    // with no path after it, is an error.
    const LineCase cases[] = {
        {{}, nullptr, false, false, nullptr, false},
        {{"now!"}, "now!", false, false, nullptr, false},
        {{"07:45;now"}, "07:45;now", false, false, nullptr, false},
        {{"07:45", "now"}, "07:45", false, false, nullptr, false},
        {{"--headless", "03:00"}, "03:00", true, false, nullptr, false},
        {{"03:00", "--headless"}, "03:00", true, false, nullptr, false},
        {{"--check", "--script", "/x/s.txt", "now!"}, "now!", false, true, "/x/s.txt", false},
        {{"--script", "--headless"}, nullptr, false, false, "--headless", false},
        {{"--script", "-x.txt", "03:00"}, "03:00", false, false, "-x.txt", false},
        {{"now!", "--script"}, "now!", false, false, nullptr, true},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        // Presence is checked apart from the value so that a missing optional fails plainly; the
        // value is compared only when both the row and the result have one, which never
        // dereferences an empty optional.
        EXPECT_EQ(line.scheduleText.has_value(), c.schedule != nullptr) << what;
        if (c.schedule != nullptr && line.scheduleText) {
            EXPECT_EQ(*line.scheduleText, c.schedule) << what;
        }
        EXPECT_EQ(line.headless, c.headless) << what;
        EXPECT_EQ(line.check, c.check) << what;
        EXPECT_EQ(line.scriptPath.has_value(), c.script != nullptr) << what;
        if (c.script != nullptr && line.scriptPath) {
            EXPECT_EQ(*line.scriptPath, c.script) << what;
        }
        EXPECT_EQ(!line.error.empty(), c.error) << what;
    }
}

// With no count after it, --history means 20; leading zeros are read ("007" is 7), a count too
// large is cut to 999999999, and 0, a negative count, a trailing letter or any other word is
// refused rather than taken as a schedule.
TEST(CommandLineTest, ReadsTheOptionsOfTheRunRecords) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::size_t> history;
        bool json;
        bool outages;
        bool csv;
        bool since;
        const char* error;  // a part of the error, "" for none
    } cases[] = {
        {{"--history"}, 20, false, false, false, false, ""},
        {{"--history", "5"}, 5, false, false, false, false, ""},
        {{"--history", "007", "--json"}, 7, true, false, false, false, ""},
        {{"--json", "--history"}, 20, true, false, false, false, ""},
        {{"--history", "12345678901"}, 999999999, false, false, false, false, ""},
        // The word after --history is its count, never ignored.
        {{"--history", "now!"}, std::nullopt, false, false, false, false, "not \"now!\""},
        {{"--history", "abc"}, std::nullopt, false, false, false, false, "not \"abc\""},
        {{"--history", "0"}, std::nullopt, false, false, false, false, "not \"0\""},
        {{"--history", "-3"}, std::nullopt, false, false, false, false, "from 1 up"},
        {{"--history", "5x"}, std::nullopt, false, false, false, false, "not \"5x\""},
        {{"--outages"}, std::nullopt, false, true, false, false, ""},
        {{"--outages", "--csv", "--since", "2026-12-01"},
         std::nullopt,
         false,
         true,
         true,
         true,
         ""},
        {{"--since", "2026-12-01T07:45", "--outages"}, std::nullopt, false, true, false, true, ""},
        {{"--outages", "--since", "2026-02-30"},
         std::nullopt,
         false,
         true,
         false,
         false,
         "--since: \"2026-02-30\" is not a date of the form YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {{"--outages", "--since", "01/12/2026"},
         std::nullopt,
         false,
         true,
         false,
         false,
         "is not a date"},
        {{"--outages", "--since"}, std::nullopt, false, true, false, false, "--since needs a date"},
        {{"--json"}, std::nullopt, true, false, false, false, "--json goes with --history"},
        {{"--csv"}, std::nullopt, false, false, true, false, "--csv goes with --outages"},
        {{"--since", "2026-12-01"},
         std::nullopt,
         false,
         false,
         false,
         true,
         "--since goes with --outages"},
        {{"--history", "--outages"}, 20, false, true, false, false, "cannot be used together"},
    };
    // The last row shows that --history and --outages together still set historyCount to 20 and
    // outages to true while the error refuses the pair.
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.historyCount, c.history) << what;
        EXPECT_EQ(line.json, c.json) << what;
        EXPECT_EQ(line.outages, c.outages) << what;
        EXPECT_EQ(line.csv, c.csv) << what;
        EXPECT_EQ(line.sinceMs.has_value(), c.since) << what;
        // Emptiness of the error must match whether a fragment is expected; for rows expecting
        // none the next check passes trivially, because find of "" returns 0.
        EXPECT_EQ(line.error.empty(), c.error[0] == '\0') << what << ": " << line.error;
        EXPECT_NE(line.error.find(c.error), std::string::npos) << what << ": " << line.error;
    }
}

// --watch may be given several times and keeps its probes in the order written; the watch numbers
// are read from separate options, and watch mode needs no schedule text.
TEST(CommandLineTest, WatchTakesProbesAndItsNumbersAndMakesTheScheduleOptional) {
    const CommandLine line = parseCommandLine(
        {"--watch", "http://127.0.0.1/generate_204", "--headless", "--watch", "tcp://router.lan:23",
         "--down-after", "120", "--probe-every", "30", "--recover-within", "600", "--max-runs", "5",
         "--watch", "dns://example.org"});
    EXPECT_EQ(line.error, "");
    // ASSERT stops the test here, so the three indexed probes below are never read past the end of
    // the vector.
    ASSERT_EQ(line.watchProbes.size(), 3u);
    EXPECT_EQ(probeText(line.watchProbes[0]), "http://127.0.0.1/generate_204");
    EXPECT_EQ(probeText(line.watchProbes[1]), "tcp://router.lan:23");
    EXPECT_EQ(probeText(line.watchProbes[2]), "dns://example.org");
    EXPECT_EQ(line.watch.downAfterSeconds, 120);
    EXPECT_EQ(line.watch.probeEverySeconds, 30);
    EXPECT_EQ(line.watch.recoverWithinSeconds, 600);
    EXPECT_EQ(line.watch.maxRuns, 5);
    EXPECT_TRUE(line.headless);
    EXPECT_FALSE(line.scheduleText);

    // Without the number options the defaults are those of WatchSettings: 180 s down-after, 60 s
    // probe-every, 300 s recover-within and 3 runs.
    const CommandLine defaults = parseCommandLine({"03:00", "--watch", "dns://example.org"});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(*defaults.scheduleText, "03:00");
    EXPECT_EQ(defaults.watch.downAfterSeconds, 180);
    EXPECT_EQ(defaults.watch.probeEverySeconds, 60);
    EXPECT_EQ(defaults.watch.recoverWithinSeconds, 300);
    EXPECT_EQ(defaults.watch.maxRuns, 3);
}

// Watch numbers must be positive whole decimal numbers with no sign: 0, -5, 1.5, +3, a word and a
// 20-digit number too large to hold are all refused, and the number options without --watch are an
// error too.
TEST(CommandLineTest, ABadProbeOrWatchNumberIsAUsageErrorThatSaysWhy) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--watch"},
         "--watch needs a probe: http://URL, https://URL, tcp://HOST:PORT or dns://NAME"},
        {{"--watch", "8.8.8.8"}, "--watch: \"8.8.8.8\" is no probe; use http://URL"},
        {{"--watch", "ping"}, "--watch: ICMP is not offered"},
        {{"--watch", "tcp://router.lan"},
         "--watch: \"tcp://router.lan\": a tcp probe names a port"},
        {{"--watch", "dns://a", "--down-after"}, "--down-after needs a whole number of seconds"},
        {{"--watch", "dns://a", "--down-after", "0"}, "--down-after needs a whole number"},
        {{"--watch", "dns://a", "--probe-every", "-5"}, "--probe-every needs a whole number"},
        {{"--watch", "dns://a", "--probe-every", "1.5"}, "--probe-every needs a whole number"},
        {{"--watch", "dns://a", "--recover-within", "99999999999999999999"},
         "--recover-within needs a whole number"},
        {{"--watch", "dns://a", "--max-runs", "three"}, "--max-runs needs a whole number of runs"},
        {{"--watch", "dns://a", "--max-runs", "+3"}, "--max-runs needs a whole number of runs"},
        {{"--down-after", "60"}, "go with --watch PROBE"},
        {{"03:00", "--max-runs", "2"}, "go with --watch PROBE"},
        {{"--timer"}, "--timer needs a schedule text, or off"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_THAT(line.error, ::testing::HasSubstr(c.error)) << ::testing::PrintToString(c.args);
    }
}

// A plain https address is read as a webhook, while a "ntfy+" prefix selects the Ntfy channel and
// is dropped from the stored address; --notify-on's comma list becomes the OR of eventBit for each
// event named.
TEST(CommandLineTest, ReadsTheReportingOptionsAndRefusesWhatCannotBeUsed) {
    const CommandLine line = parseCommandLine(
        {"now!", "--notify", "https://hooks.example/x", "--notify", "ntfy+https://ntfy.example/t",
         "--notify-on", "outage_ended,run_failed", "--heartbeat", "https://hc.example/ping/1",
         "--metrics-file", "/tmp/v.prom"});
    ASSERT_EQ(line.error, "");
    ASSERT_EQ(line.reporting.notices.targets.size(), 2u);
    EXPECT_EQ(line.reporting.notices.targets[0].channel, NoticeChannel::Webhook);
    EXPECT_EQ(line.reporting.notices.targets[1].channel, NoticeChannel::Ntfy);
    EXPECT_EQ(line.reporting.notices.targets[1].address, "https://ntfy.example/t");
    EXPECT_EQ(line.reporting.notices.events,
              eventBit(RunEventKind::OutageEnded) | eventBit(RunEventKind::RunFailed));
    EXPECT_EQ(line.reporting.notices.heartbeats,
              std::vector<std::string>{"https://hc.example/ping/1"});
    EXPECT_EQ(line.reporting.metricsFile, "/tmp/v.prom");

    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--notify"}, "--notify needs http://URL"},
        {{"--notify", "gopher://x/"}, "is none of http://URL"},
        {{"--notify", "mailto:a@b.example\nBcc: c@d.example"}, "is no plain mail address"},
        {{"--notify", "https://u:secretpw@/x"}, "--notify: "},
        {{"--notify-on", "run_failed"}, "--notify-on goes with --notify"},
        {{"--notify", "https://h.example/", "--notify-on", "reboot"}, "\"reboot\" is none of"},
        {{"--notify", "https://h.example/", "--notify-on", "run_failed", "--notify-on",
          "outage_ended"},
         "--notify-on is given twice"},
        {{"--heartbeat", "hc.example"}, "--heartbeat needs an http:// or https:// URL"},
        {{"--metrics-file"}, "--metrics-file needs the path of a file"},
        {{"--metrics-file", "/a", "--metrics-file", "/b"}, "--metrics-file is given twice"},
        {{"--history", "--notify", "https://h.example/"}, "cannot be used together"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = parseCommandLine(c.args);
        EXPECT_THAT(parsed.error, ::testing::HasSubstr(c.error))
            << ::testing::PrintToString(c.args);
        // Every row also requires that the error carry no password, of which the row with
        // credentials in its URL gives one; the refusal must name the option without echoing what
        // was written after it.
        EXPECT_THAT(parsed.error, ::testing::Not(::testing::HasSubstr("secretpw")));
    }
}

// The words of --notify and --notify-on are kept as written, for the script's kept
// notices; "--notify off" stands alone.
TEST(CommandLineTest, KeepsTheNoticeWordsAndReadsNotifyOff) {
    // The words as written are kept in notices.words beside the parsed targets and event bits in
    // reporting, so both must be checked.
    const CommandLine line = parseCommandLine(
        {"07:45", "--notify", "https://hooks.example/x", "--notify-on", "run_failed"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.notices.words.targets, std::vector<std::string>{"https://hooks.example/x"});
    EXPECT_EQ(line.notices.words.events, "run_failed");
    EXPECT_FALSE(line.notices.off);

    // "off" alone sets notices.off and leaves both the parsed targets and the kept words empty.
    const CommandLine off = parseCommandLine({"--notify", "off"});
    ASSERT_EQ(off.error, "");
    EXPECT_TRUE(off.notices.off);
    EXPECT_TRUE(off.reporting.notices.targets.empty());
    EXPECT_TRUE(off.notices.words.targets.empty());

    // "off" does not count as a --notify target: with --notify-on it gets the same refusal as
    // --notify-on given alone.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--notify", "off", "--notify", "https://h.example/"}, "--notify off goes with no other"},
        {{"--notify", "off", "--notify-on", "run_failed"}, "--notify-on goes with --notify"},
    };
    for (const auto& [args, error] : cases) {
        EXPECT_THAT(parseCommandLine(args).error, ::testing::HasSubstr(error))
            << ::testing::PrintToString(args);
    }
}

// --gateway takes one probe of the router, by http, https or tcp only; a dns probe is refused, and
// without the option watch.gateway stays empty.
TEST(CommandLineTest, GatewayNamesTheRoutersProbeForWatchMode) {
    const CommandLine line =
        parseCommandLine({"--watch", "dns://a", "--gateway", "http://192.168.1.1/"});
    ASSERT_EQ(line.error, "");
    ASSERT_TRUE(line.watch.gateway);
    EXPECT_EQ(probeText(*line.watch.gateway), "http://192.168.1.1/");
    EXPECT_FALSE(parseCommandLine({"--watch", "dns://a"}).watch.gateway);

    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--watch", "dns://a", "--gateway"}, "--gateway needs a probe of the router"},
        {{"--watch", "dns://a", "--gateway", "dns://r?server=192.168.1.1"},
         "the router is probed by http://URL, https://URL or tcp://HOST:PORT"},
        {{"--watch", "dns://a", "--gateway", "tcp://r:1", "--gateway", "tcp://r:2"},
         "--gateway is given twice"},
        {{"--gateway", "tcp://r:80"}, "--gateway goes with --watch PROBE"},
        {{"--gateway", "tcp://r:80", "--history"}, "cannot be used together"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(parseCommandLine(c.args).error, ::testing::HasSubstr(c.error))
            << ::testing::PrintToString(c.args);
    }
    EXPECT_NE(helpText().find("--gateway PROBE"), std::string::npos);
}

// --set NAME=VALUE, as often as names differ: the values in order, split at the first
// "="; anything else is a usage error that says why without showing a value.
TEST(CommandLineTest, SetTakesNameValuePairsAndRefusesAMalformedOne) {
    using Values = std::vector<std::pair<std::string, std::string>>;
    // In the rows, a name begins with a letter or underscore and holds no colon or space; a name
    // of 65 characters is refused, and a value just over 64 KiB is refused.
    const struct {
        std::vector<std::string> args;
        Values values;
        const char* error;  // a part of the error, "" for none
    } cases[] = {
        {{"now!", "--set", "DEVICE=r0"}, {{"DEVICE", "r0"}}, ""},
        {{"--set", "a=1", "--headless", "--set", "_b2=x=y", "now!"},
         {{"a", "1"}, {"_b2", "x=y"}},
         ""},
        {{"--set", "empty="}, {{"empty", ""}}, ""},
        {{"--set", "host=  blank and ${x} kept "}, {{"host", "  blank and ${x} kept "}}, ""},
        {{"--set"}, {}, "--set needs NAME=VALUE"},
        {{"--set", "DEVICE"}, {}, "has no \"=\""},
        {{"--set", "s3cr3t-no-name"}, {}, "--set needs NAME=VALUE"},
        {{"--set", "=r0"}, {}, "\"\" is no name for a value"},
        {{"--set", "1x=r0"}, {}, "\"1x\" is no name for a value"},
        {{"--set", "env:DEVICE=r0"}, {}, "\"env:DEVICE\" is no name"},
        {{"--set", "a b=r0"}, {}, "\"a b\" is no name"},
        {{"--set", std::string(65, 'n') + "=r0"}, {}, "is no name for a value"},
        {{"--set", "x=" + std::string(64 * 1024 + 1, 'v')}, {}, "longer than 64 KiB"},
        {{"--set", "a=1", "--set", "a=2"}, {}, "--set a is given twice"},
        {{"--set", "a=1", "--history"}, {}, "cannot be used together"},
        {{"--check", "--set", "a=1"}, {}, "cannot be used together"},
    };
    // The printed arguments are cut to 200 characters because two rows carry names or values tens
    // of thousands of characters long.
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.args).substr(0, 200);
        const CommandLine line = parseCommandLine(c.args);
        // An empty fragment marks a row that must parse; its values must then match in the order
        // given, split at the first "=", so "x=y" stays one value.
        if (*c.error == '\0') {
            EXPECT_EQ(line.error, "") << what;
            EXPECT_EQ(line.setValues, c.values) << what;
        } else {
            EXPECT_THAT(line.error, ::testing::HasSubstr(c.error)) << what;
            // No refusal may show the value "r0" that several rows hold, whether the name, the "="
            // or the option's pairing is at fault.
            EXPECT_THAT(line.error, ::testing::Not(::testing::HasSubstr("r0"))) << what;
        }
    }
}

// The schedule after --timer goes to line.timer, not to scheduleText, and "off" is kept as the
// plain text for the caller to read.
TEST(CommandLineTest, TimerTakesASchedule) {
    const CommandLine line = parseCommandLine({"--timer", "03:00;15:00", "--script", "/s.txt"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(*line.timer, "03:00;15:00");
    EXPECT_EQ(*line.scriptPath, "/s.txt");
    EXPECT_FALSE(line.scheduleText);
    EXPECT_EQ(*parseCommandLine({"--timer", "off"}).timer, "off");
}

// A word that begins like an option but names none was a schedule text, and the program
// then waited for ever on entries that never come due (or, headless, found "-h" no script).
TEST(CommandLineTest, AWordThatBeginsLikeAnOptionButNamesNoneIsAUsageError) {
    // A word is an option when it begins with "--", or with "-" and a letter; "-" alone and
    // "-7:45" are schedule texts, and matching is case-sensitive with no NAME=VALUE form.
    const struct {
        std::vector<std::string> args;
        bool help;
        const char* error;     // "": none
        const char* schedule;  // nullptr: none
    } cases[] = {
        {{"-h"}, true, "", nullptr},
        {{"now!", "-h"}, true, "", "now!"},
        {{"--headles", "now!"}, false, "unknown option --headles", "now!"},
        {{"--verbose"}, false, "unknown option --verbose", nullptr},
        {{"-headless"}, false, "unknown option -headless", nullptr},
        {{"--Headless", "03:00"}, false, "unknown option --Headless", "03:00"},
        {{"03:00", "--headless=1"}, false, "unknown option --headless=1", "03:00"},
        {{"-v", "--bogus"}, false, "unknown option -v", nullptr},
        {{"--"}, false, "unknown option --", nullptr},
        // Not options: "-" alone, or "-" and no letter.
        {{"-"}, false, "", "-"},
        {{"-7:45"}, false, "", "-7:45"},
        {{"*now"}, false, "", "*now"},
    };
    for (const auto& c : cases) {
        // Here the error is compared exactly, so only the first unknown word is named: {"-v",
        // "--bogus"} reports -v alone.
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.error, c.error) << what;
        // value_or("(none)") folds presence and text into one comparison, so an unexpected
        // schedule and a wrong one both fail here.
        EXPECT_EQ(line.scheduleText.value_or("(none)"), c.schedule ? c.schedule : "(none)") << what;
    }
}

// The name after --secret is kept as written and no schedule is read; a missing name is refused
// with an exact message.
TEST(CommandLineTest, SecretTakesAName) {
    const CommandLine line = parseCommandLine({"--secret", "router_senha"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(*line.secretName, "router_senha");
    EXPECT_FALSE(line.scheduleText);
    EXPECT_EQ(parseCommandLine({"--secret"}).error, "--secret needs the name of a secret");
}

TEST(CommandLineTest, StatusNamesTheScriptByScriptAndGoesWithNoRecordsPrinter) {
    // --status may name its script with --script, but refuses --history and --outages, naming the
    // two options in the order they were written.
    const CommandLine line = parseCommandLine({"--status", "--script", "/s.txt"});
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.status);
    EXPECT_EQ(*line.scriptPath, "/s.txt");
    EXPECT_FALSE(parseCommandLine({"07:45"}).status);
    EXPECT_EQ(parseCommandLine({"--status", "--history"}).error,
              "--status and --history cannot be used together");
    EXPECT_EQ(parseCommandLine({"--outages", "--status"}).error,
              "--outages and --status cannot be used together");
}

// "--timer 03:00 --autostart off" did only the second, "--check --status" only the status,
// "--history --secret x" ran --secret: a line that asks for two things is refused, naming
// both, in the order given; what serves the same task, or every task, goes together.
TEST(CommandLineTest, OptionsForDifferentTasksConflictAndThoseForOneTaskCombine) {
    // A refusal names both options in the order given and quotes a schedule text; one option
    // written twice is "given twice"; --headless, --script, -h and --version go with any task, and
    // several --watch options combine with a schedule.
    const struct {
        std::vector<std::string> args;
        const char* error;  // "": none
    } cases[] = {
        {{"--timer", "03:00", "--autostart", "off"},
         "--timer and --autostart cannot be used together"},
        {{"--check", "--status"}, "--check and --status cannot be used together"},
        {{"--history", "--secret", "x"}, "--history and --secret cannot be used together"},
        {{"--secret", "x", "--history", "3"}, "--secret and --history cannot be used together"},
        {{"--pin", "https://127.0.0.1/", "--timer", "off"},
         "--pin and --timer cannot be used together"},
        {{"--history", "--outages"}, "--history and --outages cannot be used together"},
        {{"--json", "--outages"}, "--json and --outages cannot be used together"},
        {{"--history", "--csv"}, "--history and --csv cannot be used together"},
        {{"--status", "--since", "2026-12-01"}, "--status and --since cannot be used together"},
        {{"now!", "--history"}, "the schedule text \"now!\" and --history cannot be used together"},
        {{"--timer", "03:00", "04:00"},
         "--timer and the schedule text \"04:00\" cannot be used together"},
        {{"--autostart", "03:00", "--watch", "dns://a"},
         "--autostart and --watch cannot be used together"},
        {{"--check", "--watch", "dns://a"}, "--check and --watch cannot be used together"},
        {{"03:00", "--status"}, "the schedule text \"03:00\" and --status cannot be used together"},
        {{"--timer", "03:00", "--timer", "off"}, "--timer is given twice"},
        {{"--script", "/a.txt", "--check", "--script", "/b.txt"}, "--script is given twice"},
        // One task, or options that serve every task.
        {{"--history", "--json"}, ""},
        {{"--history", "5", "--json", "--headless"}, ""},
        {{"--outages", "--since", "2026-12-01", "--csv"}, ""},
        {{"--headless", "03:00;15:00"}, ""},
        {{"03:00", "--watch", "dns://a", "--watch", "tcp://b:23", "--max-runs", "2"}, ""},
        {{"--check", "now!", "--script", "/s.txt"}, ""},
        {{"--timer", "03:00", "--script", "/s.txt"}, ""},
        {{"--status", "--script", "/s.txt", "--headless"}, ""},
        {{"--secret", "x", "--script", "/s.txt"}, ""},
        {{"--pin", "ssh://127.0.0.1", "--headless"}, ""},
        {{"--autostart", "off", "--script", "/s.txt"}, ""},
        {{"--status", "-h"}, ""},
        {{"--version", "--history"}, ""},
    };
    for (const auto& c : cases) {
        // An exact comparison: rows expecting "" must parse with no error at all.
        EXPECT_EQ(parseCommandLine(c.args).error, c.error) << ::testing::PrintToString(c.args);
    }
}

// The exit codes are searched as "\n  N " so that each must start its own indented line of the
// help, not merely appear as a digit elsewhere.
TEST(CommandLineTest, HelpNamesEveryOptionAndExitCode) {
    const std::string help = helpText();
    for (const char* word : {"--headless",
                             "--check",
                             "--script PATH",
                             "--version",
                             "-h, --help",
                             "doc/vintalo/vintalo_router.txt",
                             "--history [N]",
                             "--json",
                             "--outages",
                             "--since DATE",
                             "--csv",
                             "--watch PROBE",
                             "--down-after SECONDS",
                             "--probe-every SECONDS",
                             "--recover-within SECONDS",
                             "--max-runs N",
                             "--timer SCHEDULE",
                             "--secret NAME",
                             "\n  0 ",
                             "\n  1 ",
                             "\n  2 ",
                             "\n  64 ",
                             "\n  66 ",
                             "--status",
                             "\n  75 "}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// --report FILE writes the report; --since gives its period's start, as it gives
// --outages its first outage; the report goes with nothing else.
TEST(CommandLineTest, ReportTakesAFileAndOptionallyASinceDate) {
    // --report takes the path of the file to write; --since gives the period's start, and an
    // impossible month is refused as no date.
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> file;
        bool since;
        const char* error;  // "": none
    } cases[] = {
        {{"--report", "out.html"}, "out.html", false, ""},
        {{"--since", "2026-12-01", "--report", "/tmp/r.html", "--headless"},
         "/tmp/r.html",
         true,
         ""},
        {{"--report"}, std::nullopt, false, "--report needs the path of the HTML file to write"},
        {{"--report", "a.html", "--since", "2026-13-01"}, "a.html", false, "is not a date"},
        {{"--report", "a.html", "--report", "b.html"}, "b.html", false, "--report is given twice"},
        {{"--report", "a.html", "--outages"},
         "a.html",
         false,
         "--report and --outages cannot be used together"},
        {{"--report", "a.html", "--csv"},
         "a.html",
         false,
         "--report and --csv cannot be used together"},
        {{"now!", "--report", "a.html"},
         "a.html",
         false,
         "the schedule text \"now!\" and --report cannot be used together"},
        {{"--since", "2026-12-01"}, std::nullopt, true, "--since goes with --outages or --report"},
    };
    // reportFile stays set on refused rows; when --report is given twice it holds the second path,
    // "b.html", while the error refuses the line.
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.reportFile, c.file) << what;
        EXPECT_EQ(line.sinceMs.has_value(), c.since) << what;
        EXPECT_EQ(line.error.empty(), c.error[0] == '\0') << what << ": " << line.error;
        EXPECT_NE(line.error.find(c.error), std::string::npos) << what << ": " << line.error;
    }
    // The help must list --report with its FILE placeholder, as HelpNamesEveryOptionAndExitCode
    // does for the other options.
    EXPECT_NE(helpText().find("--report FILE"), std::string::npos);
}

}  // namespace
}  // namespace vintalo
