/*
 * Drives HttpCommands through script lines against local test servers and checks what reaches the
 * wire and what stays in the client between runs. The fixture passes each line through
 * matchKeyword and commandArgument to commands.execute with a shared RunState, and brackets whole
 * runs with startOfRun and endOfRun. Credentials, cookies and the last address outlive a run,
 * while startOfRun resets Basic authentication, the pin, extra headers, time-outs and the last
 * body. Pauses are read from the virtual clock, and message pumping from the fake pump's counter.
 */
#include "script/http_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/script_line.h"
#include "support/digest_test_server.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/recording_run_log.h"
#include "support/test_certificate.h"
#include "support/tls_test_front.h"

namespace vintalo {
namespace {

using test::answer;
using test::HttpTestAnswer;
using test::HttpTestRequest;
using test::HttpTestServer;
using test::rawAnswer;
using Then = test::HttpTestAnswer::Then;
using ::testing::IsEmpty;

class HttpCommandsTest : public ::testing::Test {
  protected:
    // startOfRun copies this run time-out into the connect and read time-outs, so stalled servers
    // give up after 300 ms instead of the default 60000.
    HttpCommandsTest() { client.settings().runTimeoutMs = 300; }

    // The script lines executed as the runner does it, in `run`.
    void execute(const std::vector<std::string>& lines, RunState& run) {
        for (const std::string& line : lines) {
            const auto keyword = matchKeyword(line);
            // A failed ASSERT here returns only from execute, so the calling test continues with
            // later checks.
            ASSERT_TRUE(keyword && commands.handles(*keyword)) << line;
            EXPECT_EQ(commands.execute(*keyword, commandArgument(line), run),
                      CommandOutcome::Continue)
                << line;
        }
    }

    // One whole run of the script `lines`.
    void runScript(const std::vector<std::string>& lines) {
        // Each run gets a fresh RunState between startOfRun and endOfRun, so whatever reaches a
        // later run was kept by the client or by commands.
        commands.startOfRun();
        RunState run;
        execute(lines, run);
        commands.endOfRun();
    }

    HttpClient client;
    test::VirtualClock clock;
    test::FakePump pump;
    // Members are built in declaration order, so client, clock and pump already exist when
    // commands receives them.
    HttpCommands commands{client, clock, pump};
};

TEST_F(HttpCommandsTest, HandlesTheHttpKeywords) {
    for (const Keyword keyword : {Keyword::HttpUser, Keyword::HttpPass, Keyword::HttpPin,
                                  Keyword::HttpGet, Keyword::PostVar, Keyword::HttpPost}) {
        EXPECT_TRUE(commands.handles(keyword));
    }
    for (const Keyword keyword : {Keyword::Conectar, Keyword::Exec, Keyword::Esperar,
                                  Keyword::Enviar, Keyword::Pausa, Keyword::Disconectar}) {
        EXPECT_FALSE(commands.handles(keyword));
    }
}

TEST_F(HttpCommandsTest, StartOfRunTurnsBasicAuthenticationOffAndResetsOnlyTheTimeOuts) {
    HttpSettings& settings = client.settings();
    // startOfRun must replace the connect and read time-outs (5 and 7 here) with the run time-out
    // 300, clear the pin and Basic authentication, and leave user and password as they are.
    settings = {true, "admin", "secret", 5, 7, 300};
    settings.tls.pinnedKeys = "sha256//x";
    commands.startOfRun();
    EXPECT_FALSE(settings.basicAuthentication);
    EXPECT_EQ(settings.tls.pinnedKeys, "");
    EXPECT_EQ(settings.connectTimeoutMs, 300);
    EXPECT_EQ(settings.readTimeoutMs, 300);
    EXPECT_EQ(settings.user, "admin");
    EXPECT_EQ(settings.password, "secret");

    // A client whose run time-out was left alone gets 60000 ms for both time-outs, whatever they
    // held before.
    HttpClient program;
    program.settings().connectTimeoutMs = program.settings().readTimeoutMs = 1;
    HttpCommands(program, clock, pump).startOfRun();
    EXPECT_EQ(program.settings().connectTimeoutMs, 60000);
    EXPECT_EQ(program.settings().readTimeoutMs, 60000);
}

TEST_F(HttpCommandsTest, UserAndPasswordAreStoredAsTheyStandWithoutRequestOrPause) {
    RunState run;
    // The argument keeps its trailing space, so the user is "admin " with the space; "httppass "
    // yields an empty password, and either command turns Basic authentication on.
    execute({"httpuser admin "}, run);
    EXPECT_TRUE(client.settings().basicAuthentication);
    EXPECT_EQ(client.settings().user, "admin ");

    client.settings().basicAuthentication = false;
    execute({"httppass "}, run);
    EXPECT_TRUE(client.settings().basicAuthentication);
    EXPECT_EQ(client.settings().password, "");
    EXPECT_THAT(clock.sleeps, IsEmpty());
}

TEST_F(HttpCommandsTest, HttpPostSendsTheCollectedFieldsOnceAndPauses) {
    HttpTestServer server;
    RunState run;
    // postvar only collects fields into run.formFields; the pause comes with the request.
    execute({"postvar action=Connect now", "postvar msg=50% done, ok?"}, run);
    EXPECT_THAT(clock.sleeps, IsEmpty());
    // The first post consumes the fields, so the second one sends an empty body; each post pauses
    // 1000 ms.
    execute({"httppost " + server.url("/apply.cgi"), "httppost " + server.url("/apply.cgi")}, run);

    EXPECT_THAT(run.formFields, IsEmpty());
    EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{1000, 1000}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "action=Connect+now&msg=50%25+done%2C+ok%3F");
    EXPECT_EQ(requests[0].header("Content-Length"), "42");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_EQ(requests[1].header("Content-Length"), "0");
}

TEST_F(HttpCommandsTest, EveryFailureIsIgnoredThePauseFollowsAndTheRunGoesOn) {
    HttpTestServer silent(
        [](const HttpTestRequest&, std::size_t) { return rawAnswer("", Then::Stall); });
    test::LoopbackPeer refusing(false);
    HttpTestServer good;
    // The address of refusing, where a connection attempt fails.
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";

    commands.startOfRun();
    RunState run;
    // The failures in turn: a relative target with no earlier address, a stalled server, a refused
    // connection, a host that cannot resolve, and HTTPS to a plain HTTP server; then a post that
    // is refused.
    execute({"httpget status.html", "httpget " + silent.url("/"), "httpget " + refused,
             "httpget http://nothing.invalid/",
             "httpget HTTPS://127.0.0.1:" + std::to_string(good.port()) + "/", "postvar user=admin",
             "httppost " + refused},
            run);
    EXPECT_THAT(run.formFields, IsEmpty());
    // Six pauses: the five GETs and the POST, none for postvar.
    EXPECT_EQ(clock.sleeps, std::vector<std::int64_t>(6, 1000));
    // The stalled server did receive its request; the client gave up after its 300 ms time-out.
    EXPECT_EQ(silent.requests().size(), 1u);
    // The HTTPS attempt produces no request that the plain server can read.
    EXPECT_THAT(good.requests(), IsEmpty());

    execute({"httpget " + good.url("/after")}, run);
    ASSERT_EQ(good.requests().size(), 1u);
    EXPECT_EQ(good.requests()[0].requestLine(), "GET /after HTTP/1.1");
}

TEST_F(HttpCommandsTest, MessagesArePumpedWhileARequestWaitsAndOnlyThen) {
    HttpTestServer slow([](const HttpTestRequest&, std::size_t) {
        HttpTestAnswer reply =
            rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n", Then::Serve);
        // The three body bytes arrive 150 ms apart, so the answer takes at least 300 ms.
        reply.trickle = "abc";
        reply.gapMs = 150;
        return reply;
    });
    HttpTestServer silent(
        [](const HttpTestRequest&, std::size_t) { return rawAnswer("", Then::Stall); });
    commands.startOfRun();
    RunState run;
    for (const std::string& line :
         {"httpget " + slow.url("/"), "httppost " + slow.url("/"), "httpget " + silent.url("/")}) {
        const int before = pump.count;
        execute({line}, run);
        // A wait of 300 ms or more, one pump each 50 ms.
        EXPECT_GE(pump.count - before, 4) << line;
    }
    // The client holds no pump once the command is over.
    const int after = pump.count;
    // A direct client call after the command has ended must not move the counter.
    client.get(slow.url("/"));
    EXPECT_EQ(pump.count, after);
}

TEST_F(HttpCommandsTest, CredentialsOutliveARunButBasicAuthenticationDoesNot) {
    HttpTestServer server;
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    // The keyword is matched in any case, while the path keeps its case; the later relative
    // targets "/status" go to this same host.
    runScript({"httpuser admin", "httppass one", "HTTPGET http://" + address + "/Mixed/Case"});
    runScript({"httppass two", "httpget /status"});
    runScript({"httpget /status"});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].requestLine(), "GET /Mixed/Case HTTP/1.1");
    EXPECT_EQ(requests[0].header("Authorization"), "Basic YWRtaW46b25l");  // admin:one
    EXPECT_EQ(requests[1].header("Authorization"), "Basic YWRtaW46dHdv");  // admin:two
    // Run three sets no httpuser or httppass, so the stored credentials are not sent even though
    // they are still held.
    EXPECT_EQ(requests[2].header("Authorization"), std::nullopt);
}

TEST_F(HttpCommandsTest, HttpuserAndHttppassAnswerADigestChallengeInTheirRunOnly) {
    test::DigestTestServer server({});
    test::RecordingRunLog log;
    RunState run;
    commands.startOfRun();
    // The password holds a space, which stays part of the argument.
    execute({"httpuser admin", "httppass s3cret Pw", "httpget " + server.url("/tr64desc.xml"),
             "postvar NewEnable=1", "httppost " + server.url("/upnp/control/wanipconn1")},
            run);
    commands.endOfRun();
    // The recorded log is printed only when the check fails.
    EXPECT_FALSE(run.httpFailed) << log.all();
    // Each request is first challenged and then answered, so four requests reach the server: index
    // 3 is the answered POST with the form body.
    EXPECT_EQ(server.accepted(), 2u);
    EXPECT_EQ(server.requests().at(3).body, "NewEnable=1");

    // The next run has not turned the credentials on: the challenge is a failure.
    RunState next;
    commands.startOfRun();
    execute({"httpget " + server.url("/tr64desc.xml")}, next);
    EXPECT_TRUE(next.httpFailed);
    // One more request, the unanswered challenge: without httpuser/httppass in this run the 401
    // counts as an ordinary failure, and execute still returned Continue.
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_EQ(server.requests().back().header("Authorization"), std::nullopt);
    EXPECT_THAT(log.all(), ::testing::HasSubstr("  GET failed: HTTP 401: authentication refused"));
    // Neither the failure text nor any other log line may contain the password.
    EXPECT_THAT(log.all(), ::testing::Not(::testing::HasSubstr("s3cret")));
}

// A 401 or 403 to a request that carried httpuser/httppass (Basic, or the answer to a
// Digest challenge) ends the run as refused credentials, with nothing sent after it; the
// same answers to a request without credentials are an HTTP failure and the run goes on.
TEST_F(HttpCommandsTest, ARefusedLoginEndsTheRunAndOnlyARefusedLoginDoes) {
    const struct {
        const char* name;
        const char* status;
        const char* headers;
        bool credentials;
        // refused holds only when credentials were sent and the status is 401 or 403; a 500 to
        // Basic is an ordinary failure.
        bool refused;
    } rows[] = {
        {"401 to Basic", "401 Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n", true, true},
        {"403 to Basic", "403 Forbidden", "", true, true},
        {"401 without credentials", "401 Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n",
         false, false},
        {"403 without credentials", "403 Forbidden", "", false, false},
        {"500 to Basic", "500 Internal Server Error", "", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HttpTestServer server(
            [&](const HttpTestRequest&, std::size_t) { return answer(row.status, row.headers); });
        commands.startOfRun();
        RunState run;
        std::vector<std::string> lines;
        if (row.credentials) {
            lines = {"httpuser admin", "httppass wrong"};
        }
        // With no credentials, lines is empty and execute sends nothing.
        execute(lines, run);
        const std::string get = "httpget " + server.url("/login");
        run.command = Keyword::HttpGet;
        // Called directly, not through execute, because that helper expects Continue and a refusal
        // returns EndRun.
        EXPECT_EQ(commands.execute(Keyword::HttpGet, commandArgument(get), run),
                  row.refused ? CommandOutcome::EndRun : CommandOutcome::Continue);
        EXPECT_EQ(run.credentialsRefused, row.refused);
        // endedAt is set only when the run ends here.
        EXPECT_EQ(run.endedAt.has_value(), row.refused);
        // Every row, refused or not, records a failure that starts with "GET failed: HTTP " and
        // the three-digit status.
        EXPECT_THAT(run.failure, ::testing::StartsWith(std::string("GET failed: HTTP ") +
                                                       std::string(row.status).substr(0, 3)));
        // One request each time: a refusal is never retried.
        EXPECT_EQ(server.requests().size(), 1u);
        commands.endOfRun();
    }
}

TEST_F(HttpCommandsTest, ARefusedDigestAnswerEndsTheRunAsRefusedCredentials) {
    test::DigestTestServer server({});
    commands.startOfRun();
    RunState run;
    execute({"httpuser admin", "httppass not-the-password"}, run);
    run.command = Keyword::HttpGet;
    // The URL is passed as the argument itself, without going through commandArgument.
    EXPECT_EQ(commands.execute(Keyword::HttpGet, server.url("/tr64desc.xml"), run),
              CommandOutcome::EndRun);
    EXPECT_TRUE(run.credentialsRefused);
    // The challenge, then its answer once: never a second guess.
    EXPECT_EQ(server.requests().size(), 2u);
    commands.endOfRun();
}

TEST_F(HttpCommandsTest, APinHoldsToTheEndOfItsRun) {
    const test::TestCertificate certificate("router.lan");
    HttpTestServer back;
    test::TlsTestFront server(certificate, back);
    // TlsTestFront serves TLS with the test certificate and forwards each request to back, so back
    // only sees requests whose TLS connection was accepted.
    runScript({"httppin " + certificate.pin(), "httpuser admin", "httppass s3cret",
               "httpget " + server.url("/"), "httpget " + server.url("/again")});
    // startOfRun drops the pin, and without it the connection is not accepted: this run reaches
    // back with nothing.
    runScript({"httpuser admin", "httpget " + server.url("/")});
    // An empty argument takes the pin back within the run.
    runScript({"httppin " + certificate.pin(), "httppin ", "httpget " + server.url("/")});

    const auto requests = back.requests();
    // Only run one's two requests got through; they show that a pin holds for every request in its
    // run and that Basic authentication works over it.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine(), "GET / HTTP/1.1");
    EXPECT_EQ(requests[0].header("Authorization"), "Basic YWRtaW46czNjcmV0");  // admin:s3cret
    EXPECT_EQ(requests[1].requestLine(), "GET /again HTTP/1.1");
}

TEST_F(HttpCommandsTest, ACookieFromALoginPostIsSentInLaterRuns) {
    HttpTestServer server([](const HttpTestRequest& request, std::size_t) {
        return request.requestLine().rfind("POST /login", 0) == 0
                   ? answer("302 Found", "Location: /home\r\nSet-Cookie: sid=42; Path=/\r\n")
                   : answer("200 OK");
    });
    // The 302 from POST /login is followed with a GET /home, so the first run sends two requests.
    runScript({"postvar user=admin", "httppost " + server.url("/login")});
    runScript({"httpget " + server.url("/status")});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Cookie"), std::nullopt);
    EXPECT_EQ(requests[1].requestLine(), "GET /home HTTP/1.1");
    // The cookie from the login answer is sent in the next run, since the client keeps it.
    EXPECT_EQ(requests[2].header("Cookie"), "sid=42");
}

TEST_F(HttpCommandsTest, PostvarPutsCapturedValuesInBeforeTheFormEncoding) {
    HttpTestServer server;
    RunState run;
    run.variables.capture("csrf", "ab==&c d");
    // The raw argument is split at its first '=' before substitution, so "x${csrf}=${none}=cut"
    // yields the name "x${csrf}" and the value "${none}". Captured values are then put into each
    // part and encoded; "${none}" has no capture and is sent literally, encoded as
    // "%24%7Bnone%7D".
    execute({"postvar csrf=${csrf}", "postvar x${csrf}=${none}=cut",
             "httppost " + server.url("/login")},
            run);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "csrf=ab%3D%3D%26c+d&xab%3D%3D%26c+d=%24%7Bnone%7D");
}

TEST_F(HttpCommandsTest, HeadersHoldForTheRestOfTheRunAndGoAwayWhenEmptied) {
    HttpTestServer server;
    commands.startOfRun();
    RunState run;
    // Header names match in any case, so the second line replaces the first; spaces around the
    // value are trimmed, a missing space after the colon is accepted, and an empty value removes
    // the header.
    execute({"httpheader X-CSRF-Token: t0k3n ", "httpheader x-csrf-token:   t1k4n",
             "httpheader X-Requested-With:XMLHttpRequest", "httpget " + server.url("/a"),
             "httpheader X-CSRF-Token:", "httpget " + server.url("/b")},
            run);
    // The new startOfRun clears every extra header even though the same RunState is reused.
    commands.startOfRun();
    execute({"httpget " + server.url("/c")}, run);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("x-csrf-token"), "t1k4n");
    EXPECT_EQ(requests[0].head.find("t0k3n"), std::string::npos);
    EXPECT_EQ(requests[0].header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(requests[1].header("X-CSRF-Token"), std::nullopt);
    EXPECT_EQ(requests[1].header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(requests[2].header("X-Requested-With"), std::nullopt);  // a new run
}

TEST_F(HttpCommandsTest, AHeaderTheProgramSetsOrThatCouldSplitTheRequestIsRefused) {
    RunState run;
    for (const std::string& argument : std::vector<std::string>{
             "Host: evil", "content-length: 0", "AUTHORIZATION: Basic x", "no colon", ": value",
             "Bad Name: x", "X-A: one\r\nX-B: two", std::string("X-A: a\0b", 9)}) {
        EXPECT_THROW(commands.execute(Keyword::HttpHeader, argument, run), std::runtime_error)
            << argument;
    }
    // Nothing from a refused line is stored, even in part.
    EXPECT_THAT(client.settings().extraHeaders, IsEmpty());
}

TEST_F(HttpCommandsTest, HttpjsonIsTheBodyOfTheNextPostOnlyWithEscapedValues) {
    HttpTestServer server;
    RunState run;
    run.variables.capture("senha", "di\"z\\ \"ola\"");
    // The captured value is put in with JSON escaping of its quotes and backslashes.
    execute({"postvar a=1", R"(httpjson {"action": "reconnect", "password": "${senha}"})",
             "httppost " + server.url("/api"), "postvar b=2", "httppost " + server.url("/form")},
            run);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"action": "reconnect", "password": "di\"z\\ \"ola\""})");
    // The JSON body applies to the first POST only; that POST also consumed "a=1", so the second
    // sends only "b=2" as a form.
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "b=2");
}

TEST_F(HttpCommandsTest, HttpjsonThatIsNoJsonStopsTheRunAndSendsNothing) {
    HttpTestServer server;
    RunState run;
    // In turn: an uncaptured ${n} left unquoted, single quotes, an empty argument and text after
    // the object; each throws before anything is stored or sent.
    for (const char* argument : {"{\"a\": ${n}}", "{'a': 1}", "", "{\"a\": 1} x"}) {
        EXPECT_THROW(commands.execute(Keyword::HttpJson, argument, run), std::runtime_error)
            << argument;
    }
    EXPECT_EQ(run.jsonBody, std::nullopt);
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HttpCommandsTest, HttpxmlIsSentAsXmlWithItsValuesEscapedInTextAndAttributes) {
    HttpTestServer server;
    RunState run;
    run.variables.capture("senha", "a<b&c\"d'e>");
    run.variables.capture("id", "1\" x=\"2");
    const std::string soap =
        R"(<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<s:Body><u:SetPassword xmlns:u="urn:dslforum-org:service:LANConfigSecurity:1" )"
        R"(id="${id}"><NewPassword>${senha}</NewPassword><!-- ${senha} --></u:SetPassword>)"
        R"(</s:Body></s:Envelope>)";
    execute({"httpheader SOAPAction: urn:dslforum-org:service:LANConfigSecurity:1#SetPassword",
             "httpxml " + soap, "httppost " + server.url("/upnp/control/lanconfigsecurity")},
            run);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Content-Type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(requests[0].header("SOAPAction"),
              "urn:dslforum-org:service:LANConfigSecurity:1#SetPassword");
    // Captured values are escaped for text and for attributes, while the ${senha} inside the XML
    // comment is left as written.
    EXPECT_EQ(
        requests[0].body,
        R"(<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<s:Body><u:SetPassword xmlns:u="urn:dslforum-org:service:LANConfigSecurity:1" )"
        R"(id="1&quot; x=&quot;2"><NewPassword>a&lt;b&amp;c&quot;d&apos;e&gt;</NewPassword>)"
        R"(<!-- ${senha} --></u:SetPassword></s:Body></s:Envelope>)");
    // The post consumes the XML body.
    EXPECT_EQ(run.xmlBody, std::nullopt);
}

TEST_F(HttpCommandsTest, HttpxmlThatIsNotWellFormedStopsTheRunNamingTheLineAndWhere) {
    HttpTestServer server;
    RunState run;
    run.lineNumber = 9;
    // A control byte that XML cannot hold; the raw line "<a>${ctl}</a>" is well-formed, so the
    // error shows that the check runs after substitution.
    run.variables.capture("ctl", std::string("\x01", 1));
    const struct {
        const char* argument;
        const char* where;
    } cases[] = {
        {"<a><b></a>", "(line 1, column 10)"},
        {"<a>${nada}</b>", "(line 1, column 14)"},
        {"", "(line 1, column 0)"},
        {"<a>${ctl}</a>", "(line 1, column 4)"},  // a control byte XML cannot hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        try {
            commands.execute(Keyword::HttpXml, c.argument, run);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            // The message names the command and the script line number from run.lineNumber, then
            // ends with the position the parser reports.
            EXPECT_EQ(text.rfind("httpxml on line 9: not well-formed XML: ", 0), 0u) << text;
            EXPECT_EQ(text.substr(text.size() - std::string(c.where).size()), c.where) << text;
        }
    }
    EXPECT_EQ(run.xmlBody, std::nullopt);
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HttpCommandsTest, TheBodyIsTheJsonOrXmlGivenLastElseTheFormFields) {
    HttpTestServer server;
    RunState run;
    // Between posts, the last of httpjson and httpxml decides the body: XML for /1 and JSON for
    // /2. Each post also consumes the fields, so /3 sends only "c=3".
    execute({"postvar a=1", "httpjson {\"j\": 1}", "httpxml <x/>", "httppost " + server.url("/1"),
             "httpxml <x/>", "postvar b=2", "httpjson {\"j\": 2}", "httppost " + server.url("/2"),
             "postvar c=3", "httppost " + server.url("/3")},
            run);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Content-Type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(requests[0].body, "<x/>");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, "{\"j\": 2}");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[2].body, "c=3");
}

TEST_F(HttpCommandsTest, EveryRunStartsWithoutTheLastAnswersBody) {
    HttpTestServer server([](const HttpTestRequest&, std::size_t) {
        return rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", Then::Serve);
    });
    // The run ends with the answer body still held by the client.
    runScript({"httpget " + server.url("/")});
    EXPECT_EQ(client.lastBody(), "body");
    commands.startOfRun();
    // startOfRun must empty the last body, so no run starts with data from the previous answer.
    EXPECT_EQ(client.lastBody(), "");
}

}  // namespace
}  // namespace vintalo
