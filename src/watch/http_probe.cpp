/*
 * Runs the HTTP probe. Each run performs one GET on the probe's own curl easy handle, which the
 * constructor sets up once, and turns the curl result and status code into a ProbeOutcome. The
 * write callback refuses the first body bytes, so curl ends the transfer with a write error, and
 * run() counts that as an answer once a body was seen. The URL's lower-case host is kept for
 * comparing against a redirect's target. expectationOf picks from the path's last segment whether
 * a 204 is demanded. errorText_ and sawBody_ are shared with curl and the callback, and run()
 * resets both at its start.
 */
#include "watch/http_probe.h"

#include <chrono>
#include <stdexcept>

#include "http/curl_handles.h"
#include "http/http_error.h"
#include "http/http_url.h"
#include "text/ascii.h"
#include "text/duration_text.h"

namespace vintalo {

namespace {

// Milliseconds on the monotonic clock since `start`, so a change of the wall clock cannot distort
// the measured time.
std::int64_t msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// An unreadable URL gives an empty host, which redirectsElsewhere treats as no other host.
std::string hostOf(std::string_view url) {
    try {
        return lowerAscii(resolveHttpUrl(url, "").host);
    } catch (const HttpError&) {
        return {};
    }
}

}  // namespace

HttpExpect expectationOf(const std::string& url) {
    std::string path = requestTargetOf(url);
    path = path.substr(0, path.find('?'));
    // The query is cut off, then what follows the last slash is kept: "/x/generate_204?a=1" gives
    // "generate_204". Without any slash, npos + 1 wraps to 0 and the whole path is taken.
    const std::string last = path.substr(path.rfind('/') + 1);
    return last == "generate_204" || last == "gen_204" || last == "204" ? HttpExpect::NoContent
                                                                        : HttpExpect::Success;
}

// `url` is passed as an lvalue, so the target constructor gets a copy and expectationOf still
// reads the intact string.
HttpProbe::HttpProbe(std::string url, int timeoutMs, const TlsPolicy& tls)
    : HttpProbe(url, timeoutMs, expectationOf(url), tls) {}

// host_ is built from url_ after the move; this works because url_ is declared before host_, and
// member initialisers run in declaration order.
HttpProbe::HttpProbe(std::string url, int timeoutMs, HttpExpect expect, const TlsPolicy& tls)
    : url_(std::move(url)),
      host_(hostOf(url_)),
      timeoutMs_(timeoutMs),
      expect_(expect),
      easy_(newEasyHandle(), &curl_easy_cleanup) {
    CURL* const easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // curl writes its detailed message into errorText_, a member that lives exactly as long as the
    // handle.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy of the environment would answer for the network it should test.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "vintalo_router (connectivity probe)");
    // Every run makes its own connection and its own look-up: a kept connection or a
    // cached address would pass for a path that is gone.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    // The limit covers the whole transfer, connecting included; when it runs out,
    // curl_easy_perform returns CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs_));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpProbe::onBody);
    // The callback gets this object back as `self`, so it can set sawBody_.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    try {
        // A TLS policy that cannot be applied becomes invalid_argument, so a bad setting fails at
        // construction rather than on a run.
        applyTlsPolicy(easy, tls, url_);
    } catch (const HttpError& e) {
        throw std::invalid_argument(e.what());
    }
}

std::size_t HttpProbe::onBody(char*, std::size_t, std::size_t, void* self) {
    // The status is known once a body comes: stop there (a short count ends the transfer).
    static_cast<HttpProbe*>(self)->sawBody_ = true;
    // Returning 0 makes curl_easy_perform return CURLE_WRITE_ERROR; run() reads that code together
    // with sawBody_.
    return 0;
}

bool HttpProbe::redirectsElsewhere() {
    // The redirect URL stays null when the answer carried no Location.
    char* location = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        location == nullptr) {
        return false;
    }
    const std::string host = hostOf(location);
    // An unreadable Location counts as the same host, so only a readable other host marks the
    // answer unexpected.
    return !host.empty() && host != host_;
}

ProbeOutcome HttpProbe::run() {
    const auto start = std::chrono::steady_clock::now();
    // The handle and buffer are reused, so a message or flag left from an earlier run would
    // otherwise leak into this outcome.
    errorText_[0] = '\0';
    sawBody_ = false;
    const CURLcode result = curl_easy_perform(easy_.get());
    long status = 0;
    // The status stays 0 when no response came; it is used only once the transfer counts as
    // answered.
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    ProbeOutcome outcome;
    outcome.ms = msSince(start);
    // A write error with a body seen is the callback's own abort, so an answer arrived; any other
    // failure means none did.
    const bool answered = result == CURLE_OK || (result == CURLE_WRITE_ERROR && sawBody_);
    if (!answered) {
        if (result == CURLE_OPERATION_TIMEDOUT) {
            outcome.error = "no answer within " + durationText(timeoutMs_);
        } else {
            // curl's detailed text is preferred, with the generic message for the code as the
            // fallback.
            outcome.error = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result);
        }
        return outcome;
    }
    if (status >= 200 && status <= 299) {
        // Under NoContent, a 2xx without a body still passes: a 200 with a page fails as
        // unexpected, while an empty 200 passes.
        if (expect_ == HttpExpect::NoContent && status != 204 && sawBody_) {
            outcome.error = "answered " + std::to_string(status) +
                            " with a page where 204 was expected (as a captive portal does)";
            outcome.unexpected = true;
            return outcome;
        }
        outcome.passed = true;
        return outcome;
    }
    outcome.error = "answered " + std::to_string(status);
    // A redirect to the same host fails without being marked unexpected.
    if (status >= 300 && status <= 399) {
        outcome.unexpected = redirectsElsewhere();
        outcome.error += outcome.unexpected
                             ? " (a redirect to another host, as a captive portal gives)"
                             : " (a redirect, as a captive portal or a router's own page gives)";
    } else if (status == 511) {
        outcome.error += " (network authentication required: a captive portal)";
        outcome.unexpected = true;
    }
    return outcome;
}

}  // namespace vintalo
