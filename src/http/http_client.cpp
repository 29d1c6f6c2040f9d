#include "http/http_client.h"

#include <optional>
#include <string>
#include <utility>

#include "http/digest_authentication.h"
#include "http/http_error.h"
#include "http/http_transfer.h"
#include "http/http_url.h"
#include "http/tls_policy.h"
#include "log/run_log.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

// Any answer that names a "Location", and every 3xx but "304 Not Modified" (RFC 9110,
// section 15.4). A 3xx without a location has nowhere to go and ends the operation as a
// failure.
bool isRedirect(const HttpAnswer& answer) {
    return answer.location.has_value() ||
           (answer.status >= 300 && answer.status < 400 && answer.status != 304);
}

// Where credentials may go: the URL's scheme, host and port, as libcurl's own rule.
std::string originOf(const HttpTarget& target) {
    return target.url.substr(0, target.url.find(':')) + "://" + lowerAscii(target.host) + ":" +
           target.port;
}

std::string methodOf(const HttpRequest& request) {
    return request.post ? "POST" : "GET";
}

// Each request of a redirect chain, as it was sent (logSentRequest reads the URL as the
// request did), before its answer is looked at; a failed transfer is logged by the caller.
void logRequest(const HttpRequest& request, const HttpAnswer& answer) {
    logSentRequest("  " + methodOf(request) + " " + request.url + ": " +
                   std::to_string(answer.status));
}

[[noreturn]] void refuseAuthentication(long status, const std::string& why = "",
                                       bool credentialsSent = false) {
    const std::string text = "HTTP " + std::to_string(status) + ": authentication refused" +
                             (why.empty() ? "" : ": " + why);
    if (credentialsSent) {
        throw HttpCredentialsRefused(text);
    }
    throw HttpError(text);
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::get(const std::string& url) {
    operate(url, false, {}, {});
}

void HttpClient::post(const std::string& url, const std::string& body,
                      const std::string& contentType) {
    operate(url, true, body, contentType);
}

std::string_view HttpClient::lastBody() const {
    return transfer_ ? transfer_->lastBody() : std::string_view();
}

void HttpClient::forgetLastBody() {
    if (transfer_) {
        transfer_->forgetLastBody();
    }
}

HttpTransfer& HttpClient::transfer() {
    // Made at the first request: a program that has not fetched anything yet has not
    // loaded libcurl.
    if (!transfer_) {
        transfer_ = std::make_unique<HttpTransfer>();
    }
    return *transfer_;
}

void HttpClient::operate(const std::string& url, bool post, std::string body,
                         const std::string& contentType) {
    // The URL to request next, without a copy of the script's: it may be a long one.
    const std::string* next = &url;
    std::string location;
    std::string scriptOrigin;
    for (int sent = 1;; ++sent) {
        const HttpTarget target = resolveHttpUrl(*next, previousUrl_);
        if (sent > 1) {
            refuseDowngrade(previousUrl_, target.url);
        }
        // Only the script's own URL sets credentials; a server's "Location" never does.
        if (sent == 1) {
            scriptOrigin = originOf(target);
            if (target.hasCredentials) {
                settings_.user = target.user;
                settings_.password = target.password;
            }
        }
        previousUrl_ = target.url;

        HttpRequest request;
        request.url = target.url;
        request.host = target.host;
        request.post = post;
        request.body = body;
        request.contentType = post ? contentType : std::string();
        // A redirect to another host or port gets no credentials, as libcurl's own rule,
        // and none of the script's headers, which may carry a session's token.
        const bool scriptsOrigin = originOf(target) == scriptOrigin;
        // Basic goes pre-emptively; a Digest challenge is answered by performAnswering.
        request.basicAuthentication = settings_.basicAuthentication && scriptsOrigin;
        if (request.basicAuthentication) {
            request.user = settings_.user;
            request.password = settings_.password;
        }
        if (scriptsOrigin) {
            request.extraHeaders = settings_.extraHeaders;
        }
        request.connectTimeoutMs = settings_.connectTimeoutMs;
        request.readTimeoutMs = settings_.readTimeoutMs;
        request.deadlineMs = settings_.requestDeadlineMs;
        request.tls = settings_.tls;
        const HttpAnswer answer = performAnswering(request, request.basicAuthentication);

        if (isRedirect(answer)) {
            if (sent == kMaxRequests) {
                return;
            }
            if (!answer.location) {
                throw HttpError("HTTP " + std::to_string(answer.status) +
                                " redirect without a location");
            }
            // As browsers do, 302 and 303 turn into a GET; other codes repeat the request
            // (RFC 9110, sections 15.4.3 and 15.4.4).
            if (answer.status == 302 || answer.status == 303) {
                post = false;
                body.clear();
            }
            location = *answer.location;
            next = &location;
            continue;
        }
        if (answer.status >= 200 && answer.status < 300) {
            return;
        }
        if (answer.status == 403 && request.basicAuthentication) {
            throw HttpCredentialsRefused("HTTP 403: the credentials were refused");
        }
        throw HttpError("HTTP " + std::to_string(answer.status));
    }
}

HttpAnswer HttpClient::performAnswering(HttpRequest& request, bool withCredentials) {
    HttpAnswer answer = transfer().perform(request, idle_);
    logRequest(request, answer);
    if (answer.status == 407) {
        refuseAuthentication(answer.status);
    }
    if (answer.status != 401) {
        return answer;
    }
    // A Basic challenge is never answered: Basic went with the request if it goes at all.
    std::optional<DigestChallenge> challenge;
    if (withCredentials) {
        try {
            challenge = chooseDigestChallenge(answer.challenges);
        } catch (const HttpError& error) {
            refuseAuthentication(answer.status, error.what());
        }
    }
    if (!challenge) {
        // Basic went with the request when `withCredentials`: the server refused it.
        refuseAuthentication(answer.status, "", withCredentials);
    }
    logEvent("  answering the Digest challenge (" + digestAlgorithmName(challenge->algorithm) +
             ")");
    // The answer replaces Basic, for this one request; the body goes again as it was.
    request.basicAuthentication = false;
    request.authorization =
        digestAuthorization(*challenge, methodOf(request), requestTargetOf(request.url),
                            settings_.user, settings_.password, newClientNonce());
    answer = transfer().perform(request, idle_);
    logRequest(request, answer);
    if (answer.status == 403) {
        throw HttpCredentialsRefused("HTTP 403: the credentials were refused");
    }
    if (answer.status == 401 || answer.status == 407) {
        // Answered once only: a router may lock the account after a few refusals.
        std::optional<DigestChallenge> again;
        try {
            again = chooseDigestChallenge(answer.challenges);
        } catch (const HttpError&) {
        }
        refuseAuthentication(answer.status,
                             again && again->stale ? "the server calls its own nonce stale" : "",
                             answer.status == 401);
    }
    return answer;
}

}  // namespace vintalo
