/*
 * Works as the handler of an HttpTestServer. serve asks valid about each request: an accepted one
 * is counted and passed to onAccepted, and any other gets a newly minted nonce, which is recorded,
 * and a 401 that carries a Digest and a Basic challenge. valid parses the Authorization value with
 * digestParams, compares the echoed fields with the options and the request line, recomputes the
 * expected response and only then consumes the nonce. The mutex guards nonces_, issued_ and
 * accepted_, which serve and accepted() both use.
 */
#pragma once

// A Digest server (RFC 7616) for the loopback HTTP test server: a request without a right
// "Authorization: Digest" answer gets a 401 with a challenge; a right one gets 200. The
// check is the server's own reading of the RFC's formulas, computed apart from the
// client's code. Each challenge has a fresh nonce; a nonce answers one request only.

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/digest.h"
#include "support/http_test_server.h"

namespace vintalo::test {

class DigestTestServer {
  public:
    struct Options {
        // A name starting with SHA-256 selects SHA-256 for every hash and any other name selects
        // MD5; a name ending in -sess also adds the session step to HA1.
        std::string algorithm = "SHA-256";  // as named in the challenge; empty: none named
        std::string realm = "vintalo@example.org";
        std::string user = "admin";
        std::string password = "s3cret Pw";
        bool qop = true;
        // Sent with every challenge: refusals say the nonce ran out.
        bool stale = false;
        // Further challenges in the same header, before Digest.
        std::string before = "";
        // What an accepted request gets.
        std::function<HttpTestAnswer(const HttpTestRequest&)> onAccepted =
            [](const HttpTestRequest&) { return answer("200 OK"); };
    };

    // server_ is declared last, so options_, the mutex and the counters exist before the server
    // gets the handler that captures this; the handler ignores its second argument.
    explicit DigestTestServer(Options options, std::string host = "127.0.0.1")
        : options_(std::move(options)),
          server_([this](const HttpTestRequest& request, std::size_t) { return serve(request); },
                  std::move(host)) {}

    HttpTestServer& http() { return server_; }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<HttpTestRequest> requests() const { return server_.requests(); }
    // The requests the server accepted.
    std::size_t accepted() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return accepted_;
    }

    // The parameters of a Digest "Authorization" value, unquoted.
    static std::optional<std::vector<std::pair<std::string, std::string>>> digestParams(
        const std::string& value) {
        if (value.rfind("Digest ", 0) != 0) {
            return std::nullopt;
        }
        std::vector<std::pair<std::string, std::string>> params;
        // Parsing starts at 7, just past "Digest ".
        std::size_t i = 7;
        while (i < value.size()) {
            const std::size_t equals = value.find('=', i);
            if (equals == std::string::npos) {
                return std::nullopt;
            }
            std::string name = value.substr(i, equals - i);
            std::string text;
            i = equals + 1;
            if (i < value.size() && value[i] == '"') {
                // Inside quotes a backslash makes the next character literal; the ++i after the
                // loop steps over the closing quote.
                for (++i; i < value.size() && value[i] != '"'; ++i) {
                    if (value[i] == '\\') {
                        ++i;
                    }
                    text += value[i];
                }
                ++i;
            } else {
                // An unquoted value runs to the next comma or to the end.
                const std::size_t end = std::min(value.find(',', i), value.size());
                text = value.substr(i, end - i);
                i = end;
            }
            params.emplace_back(std::move(name), std::move(text));
            // Parameters must be separated by exactly ", ", so "Digest a=1,b=2" stops after a=1
            // with text left over and is rejected whole.
            if (value.compare(i, 2, ", ") == 0) {
                i += 2;
            } else if (i < value.size()) {
                return std::nullopt;
            }
        }
        return params;
    }

  private:
    static std::string hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (const char c : bytes) {
            text += digits[static_cast<unsigned char>(c) >> 4];
            text += digits[static_cast<unsigned char>(c) & 15];
        }
        return text;
    }

    std::string hash(const std::string& data) const {
        // rfind at 0 tests for a prefix: "SHA-256-sess" hashes with SHA-256, while "MD5",
        // "MD5-sess" or an empty name hash with MD5.
        const bool sha = options_.algorithm.rfind("SHA-256", 0) == 0;
        return hex(digestBytes(sha ? DigestKind::Sha256 : DigestKind::Md5, data));
    }

    static std::string param(const std::vector<std::pair<std::string, std::string>>& params,
                             const std::string& name) {
        for (const auto& [key, value] : params) {
            if (key == name) {
                return value;
            }
        }
        // Stands for an absent parameter; issued nonces all start with "n", so a missing nonce
        // never matches one.
        return "\x01missing";
    }

    bool valid(const HttpTestRequest& request) {
        const auto value = request.header("Authorization");
        const auto params = value ? digestParams(*value) : std::nullopt;
        if (!params) {
            return false;
        }
        const std::string nonce = param(*params, "nonce");
        const std::string line = request.requestLine();
        const std::string method = line.substr(0, line.find(' '));
        // The target lies between the first and last spaces: "GET /x HTTP/1.1" gives method "GET"
        // and substr(4, 6 - 3 - 1), that is "/x".
        const std::string target =
            line.substr(method.size() + 1, line.rfind(' ') - method.size() - 1);
        if (param(*params, "uri") != target || param(*params, "username") != options_.user ||
            param(*params, "realm") != options_.realm ||
            param(*params, "opaque") != "opaque-" + nonce) {
            return false;
        }
        // With no algorithm in the challenge, the answer's algorithm goes unchecked.
        if (!options_.algorithm.empty() && param(*params, "algorithm") != options_.algorithm) {
            return false;
        }
        std::string ha1 = hash(options_.user + ":" + options_.realm + ":" + options_.password);
        const std::string cnonce = param(*params, "cnonce");
        if (options_.algorithm.size() > 5 &&
            options_.algorithm.compare(options_.algorithm.size() - 5, 5, "-sess") == 0) {
            // Session form: HA1 becomes H(H(user:realm:password):nonce:cnonce).
            ha1 = hash(ha1 + ":" + nonce + ":" + cnonce);
        }
        const std::string ha2 = hash(method + ":" + target);
        const std::string expected =
            options_.qop ? hash(ha1 + ":" + nonce + ":" + param(*params, "nc") + ":" + cnonce +
                                ":" + param(*params, "qop") + ":" + ha2)
                         : hash(ha1 + ":" + nonce + ":" + ha2);
        // Each nonce serves one request, so nc must be the first count; the expected value above
        // already used the client's qop string, which must be "auth".
        if (options_.qop && (param(*params, "qop") != "auth" ||
                             param(*params, "nc") != "00000001" || cnonce.size() < 16)) {
            return false;
        }
        const std::lock_guard<std::mutex> hold(mutex_);
        // A nonce the server handed out, answered once.
        return param(*params, "response") == expected && nonces_.erase(nonce) == 1;
    }

    HttpTestAnswer serve(const HttpTestRequest& request) {
        if (valid(request)) {
            // The lock stays held while onAccepted runs.
            const std::lock_guard<std::mutex> hold(mutex_);
            ++accepted_;
            return options_.onAccepted(request);
        }
        std::string nonce;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            // Nonces run n1/+=, n2/+= and so on, and each one is unique.
            nonce = "n" + std::to_string(++issued_) + "/+=";
            nonces_.insert(nonce);
        }
        std::string challenge = "Digest realm=\"" + options_.realm + "\"";
        if (options_.qop) {
            // Offers auth-int as well, though valid accepts only auth.
            challenge += ", qop=\"auth,auth-int\"";
        }
        if (!options_.algorithm.empty()) {
            challenge += ", algorithm=" + options_.algorithm;
        }
        challenge += ", nonce=\"" + nonce + "\", opaque=\"opaque-" + nonce + "\"";
        if (options_.stale) {
            challenge += ", stale=true";
        }
        // before goes inside the first header ahead of Digest; a second header adds a Basic
        // challenge in the same realm.
        return answer("401 Unauthorized", "WWW-Authenticate: " + options_.before + challenge +
                                              "\r\nWWW-Authenticate: Basic realm=\"" +
                                              options_.realm + "\"\r\n");
    }

    Options options_;
    mutable std::mutex mutex_;
    // Nonces handed out in challenges and not yet answered correctly.
    std::set<std::string> nonces_;
    int issued_ = 0;
    std::size_t accepted_ = 0;
    HttpTestServer server_;
};

}  // namespace vintalo::test
