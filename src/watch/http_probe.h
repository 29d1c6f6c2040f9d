#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "http/tls_policy.h"
#include "watch/probe_check.h"

namespace vintalo {

// What an HTTP probe takes for a pass.
enum class HttpExpect {
    Success,    // any 2xx
    NoContent,  // 204, or a 2xx without a body: a connectivity-check address
};

// NoContent when the last part of the URL's path is "generate_204", "gen_204" or "204"
// (the connectivity-check addresses), else Success.
HttpExpect expectationOf(const std::string& url);

// An HTTP GET of one URL on an easy handle of its own: a 2xx answer passes (a 204 of a
// connectivity-check address is the surest sign, since a captive portal never gives one);
// redirects are not followed and fail. A page where 204 was expected, a redirect to another
// host and 511 fail as `unexpected` answers: a captive portal's signs. No proxy, no kept
// connection and no cached address, so every run asks the network afresh; https is
// checked as a browser does. Only the status line matters: the first byte of a body ends
// the transfer.
class HttpProbe final : public ProbeCheck {
  public:
    // `tls` stays as the browser-like default in the program; tests name their authority.
    HttpProbe(std::string url, int timeoutMs, const TlsPolicy& tls = {});
    HttpProbe(std::string url, int timeoutMs, HttpExpect expect, const TlsPolicy& tls = {});
    ProbeOutcome run() override;

  private:
    static std::size_t onBody(char*, std::size_t, std::size_t, void* self);
    // Whether a redirect's Location names a host other than the probe's own.
    bool redirectsElsewhere();

    std::string url_;
    std::string host_;  // in lower case; empty when the URL cannot be read
    int timeoutMs_;
    HttpExpect expect_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    char errorText_[CURL_ERROR_SIZE] = {};
    bool sawBody_ = false;
};

}  // namespace vintalo
