// The engine as the program wires it: a value captured from an HTTP answer and one from
// the console text up to an esperar's match go into a later console line; a value
// calculated from a captured challenge and a secret goes into a later request.

#include "script/script_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "secrets/file_secret_store.h"
#include "secrets/masked_values.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/recording_run_log.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

TEST(ScriptEngine, CapturesFromHttpAndConsoleFeedLaterLines) {
    test::TempDir dir;
    FileSecretStore secrets(dir.file("secrets"));
    secrets.store("router", "S3nh@-do-router");
    test::HttpTestServer server([](const test::HttpTestRequest&, std::size_t) {
        const std::string page = "<input name=csrf value=\"t0k3n\">\n";
        return test::rawAnswer(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page,
            test::HttpTestAnswer::Then::Serve);
    });
    test::LoopbackPeer peer;
    test::VirtualClock clock;
    bool accepted = false;
    clock.onSleep = [&](std::int64_t) {
        if (!accepted) {
            accepted = true;
            peer.accept();
            peer.send("Welcome.\r\nSession id: 5e55-1\r\nrouter> ");
        }
        // Time for the reader thread, which virtual sleeps would never give.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    test::RecordingRunLog log;
    // The connection is accepted in the pause of "conectar ", the first of the run.
    dir.write("vintalo_router.txt",
              "conectar 127.0.0.1\n"
              "esperar router>\n"
              "capturar sessao Session id: (\\S+)\n"
              "httpget " +
                  server.url("/") +
                  "\n"
                  "capturar csrf value=\"(\\w+)\"\n"
                  "enviar use ${sessao} ${csrf} ${secret:router}\n"
                  "exec echo ${sessao}\n");
    {
        ScriptEngine engine(dir.file("vintalo_router.txt"),
                            {clock, pump, notifier, starter, peer.port(), &secrets});
        engine.http().settings().runTimeoutMs = 2000;
        engine.runner().run();
        EXPECT_EQ(engine.runner().lastOutcome(), RunOutcome::Completed) << log.all();
    }
    const std::string line = "use 5e55-1 t0k3n S3nh@-do-router\r\n";
    EXPECT_EQ(peer.receive(line.size()), line);
    EXPECT_EQ(starter.started, (std::vector<std::string>{"echo \"5e55-1\""}));
    EXPECT_TRUE(notifier.scriptMessages.empty());
    // "sessao" and "csrf" are named like secrets, as is the secret itself.
    for (const char* hidden : {"5e55-1", "t0k3n", "S3nh@"}) {
        EXPECT_EQ(log.all().find(hidden), std::string::npos) << hidden << "\n" << log.all();
    }
    forgetMaskedValues();
}

TEST(ScriptEngine, ACalculatedLoginAnswerGoesIntoALaterRequestMaskedEverywhere) {
    test::TempDir dir;
    FileSecretStore secrets(dir.file("secrets"));
    secrets.store("box",
                  "\xC3\xA4"
                  "bc");
    test::HttpTestServer server([](const test::HttpTestRequest&, std::size_t) {
        const std::string page = "<SessionInfo><Challenge>1234567z</Challenge></SessionInfo>";
        return test::rawAnswer(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page,
            test::HttpTestAnswer::Then::Serve);
    });
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    test::RecordingRunLog log;
    dir.write("vintalo_router.txt",
              "httpget " + server.url("/login_sid.lua") +
                  "\n"
                  "capturar ch <Challenge>(\\w+)</Challenge>\n"
                  "calcular resp ${ch} + \"-\" + hex(md5(utf16le(${ch} + \"-\" + "
                  "${secret:box})))\n"
                  "calcular eco upper(${ch})\n"
                  "httpget " +
                  server.url("/login_sid.lua?username=admin&response=${resp}&eco=${eco}") +
                  "\n"
                  "calcular mal \"x\" + unhex(${secret:box})\n"
                  "httpget " +
                  server.url("/never") + "\n");
    RunResult result;
    {
        ScriptEngine engine(dir.file("vintalo_router.txt"),
                            {clock, pump, notifier, starter, 0, &secrets});
        engine.http().settings().runTimeoutMs = 2000;
        EXPECT_THROW(engine.runner().run(), std::runtime_error);
        result = engine.runner().lastResult();
    }
    // hashlib: "1234567z-" + md5("1234567z-äbc".encode("utf-16-le")).hexdigest()
    const std::string answer = "1234567z-9e224a41eeefa284df7bb0f26c2913e2";
    const std::vector<test::HttpTestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << log.all();
    EXPECT_EQ(requests[1].requestLine(),
              "GET /login_sid.lua?username=admin&response=" + answer + "&eco=1234567Z HTTP/1.1");

    EXPECT_EQ(result.outcome, RunOutcome::Error);
    EXPECT_EQ(result.line, 6);
    EXPECT_EQ(result.errorText,
              "calcular mal on line 6: unhex: a byte that is no hexadecimal digit (0-9, a-f, "
              "A-F) at character 7 of the expression");
    const std::string text = log.all();
    EXPECT_NE(text.find("line 3: calcular \"resp ${ch} + \"-\" + hex(md5(utf16le(${ch} + \"-\" + "
                        "${secret:box})))\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  calculated resp: **** (41 bytes, from a secret)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  calculated eco: \"1234567Z\" (8 bytes)"), std::string::npos);
    EXPECT_NE(text.find("response=****&eco=1234567Z"), std::string::npos) << text;
    EXPECT_EQ(text.find("9e224a41"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC3\xA4"
                        "bc"),
              std::string::npos);
    forgetMaskedValues();
}

// A value put into a URL's authority stays inside it: it can neither move the request, with
// the script's header and credentials, to another host or port, nor replace the
// credentials of later requests; a password in the user information goes as it is.
TEST(ScriptEngine, AValueInAUrlsAuthorityNeverMovesTheRequest) {
    test::TempDir dir;
    FileSecretStore secrets(dir.file("secrets"));
    secrets.store("router", "S3nh@-do-router");
    test::HttpTestServer elsewhere(
        [](const test::HttpTestRequest&, std::size_t) { return test::answer("200 OK"); },
        "127.0.0.61");
    const std::string moved = "@127.0.0.61:" + std::to_string(elsewhere.port());
    test::HttpTestServer router(
        [&](const test::HttpTestRequest&, std::size_t) {
            const std::string page = "next=" + moved + "\n";
            return test::rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: " +
                                       std::to_string(page.size()) + "\r\n\r\n" + page,
                                   test::HttpTestAnswer::Then::Serve);
        },
        "127.0.0.62");
    const std::string port = std::to_string(router.port());
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    test::RecordingRunLog log;
    dir.write("vintalo_router.txt",
              "httpheader X-Token: ${secret:router}\n"
              "httpuser admin\n"
              "httppass ${secret:router}\n"
              "httpget http://127.0.0.62:" +
                  port +
                  "/first\n"
                  "capturar next next=(\\S+)\n"
                  "httpget http://127.0.0.62${next}/x\n"
                  "httpget http://127.0.0.62:" +
                  port +
                  "${next}/y\n"
                  "httpget //127.0.0.62:" +
                  port +
                  "${next}/z\n"
                  "httpget http://127.0.0.62:" +
                  port +
                  "/last\n"
                  "httpget http://admin:${secret:router}@127.0.0.62:" +
                  port + "/user-information\n");
    {
        ScriptEngine engine(dir.file("vintalo_router.txt"),
                            {clock, pump, notifier, starter, 23, &secrets});
        engine.http().settings().runTimeoutMs = 2000;
        engine.runner().run();
        EXPECT_EQ(engine.runner().lastOutcome(), RunOutcome::HttpFailed) << log.all();
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << elsewhere.requests()[0].head;
    const std::vector<test::HttpTestRequest> requests = router.requests();
    std::vector<std::string> lines;
    for (const test::HttpTestRequest& request : requests) {
        lines.push_back(request.requestLine());
        EXPECT_EQ(request.header("Authorization"), "Basic YWRtaW46UzNuaEAtZG8tcm91dGVy")
            << request.requestLine();
        EXPECT_EQ(request.header("X-Token"), "S3nh@-do-router") << request.requestLine();
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"GET /first HTTP/1.1", "GET /last HTTP/1.1",
                                               "GET /user-information HTTP/1.1"}));
    EXPECT_EQ(log.all().find("S3nh@"), std::string::npos) << log.all();
    forgetMaskedValues();
}

// A secret that is not stored went out as its text ("${secret:router_senha}" posted as the
// password, answered 403). Now the line that would carry it never runs: the run stops
// there as by any error, and the server sees nothing of it.
TEST(ScriptEngine, AReferenceThatNamesNothingStopsTheRunBeforeAnythingCarriesIt) {
    test::TempDir dir;
    FileSecretStore secrets(dir.file("secrets"));
    secrets.store("router", "S3nh@-do-router");
    ::unsetenv("VINTALO_TEST_UNSET_PW");
    test::HttpTestServer server([](const test::HttpTestRequest&, std::size_t) {
        return test::rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                               test::HttpTestAnswer::Then::Serve);
    });
    const struct {
        std::string line;
        std::int32_t stopsAt;
        std::string says;
    } cases[] = {
        {"postvar password=${secret:router_senha}", 3,
         "${secret:router_senha} names nothing: no secret router_senha in " + dir.file("secrets")},
        {"httpjson {\"p\": \"${env:VINTALO_TEST_UNSET_PW}\"}", 3,
         "${env:VINTALO_TEST_UNSET_PW} names nothing: VINTALO_TEST_UNSET_PW is not set"},
        {"httpheader X-Token: ${secret:router_senha}", 3, "no secret router_senha in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::VirtualClock clock;
        test::FakePump pump;
        test::RecordingNotifier notifier;
        test::RecordingStarter starter;
        test::RecordingRunLog log;
        dir.write("vintalo_router.txt", "httpget " + server.url("/login") +
                                            "\n"
                                            "postvar user=admin\n" +
                                            c.line + "\nhttppost " + server.url("/login") + "\n");
        const std::size_t before = server.requests().size();
        ScriptEngine engine(dir.file("vintalo_router.txt"),
                            {clock, pump, notifier, starter, 23, &secrets});
        try {
            engine.runner().run();
            ADD_FAILURE() << "the run went through: " << log.all();
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        const RunResult& result = engine.runner().lastResult();
        EXPECT_EQ(result.outcome, RunOutcome::Error);
        EXPECT_EQ(result.line, c.stopsAt);
        EXPECT_NE(result.errorText.find(c.says), std::string::npos) << result.errorText;
        const std::vector<test::HttpTestRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().requestLine(), "GET /login HTTP/1.1");
        EXPECT_NE(log.all().find("run stopped by an error at line " + std::to_string(c.stopsAt)),
                  std::string::npos)
            << log.all();
    }
    forgetMaskedValues();
}

}  // namespace
}  // namespace vintalo
