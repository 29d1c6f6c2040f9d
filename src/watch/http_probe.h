#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "http/tls_policy.h"
#include "watch/probe_check.h"

namespace vintalo {

// An HTTP GET of one URL on an easy handle of its own: any 2xx answer passes (a 204 of a
// connectivity-check address is the surest sign, since a captive portal never gives one);
// redirects are not followed and fail. No proxy, no kept connection and no cached address,
// so every run asks the network afresh; https is checked as a browser does. Only the
// status line matters: the first byte of a body ends the transfer.
class HttpProbe final : public ProbeCheck {
  public:
    // `tls` stays as the browser-like default in the program; tests name their authority.
    HttpProbe(std::string url, int timeoutMs, const TlsPolicy& tls = {});
    ProbeOutcome run() override;

  private:
    static std::size_t onBody(char*, std::size_t, std::size_t, void* self);

    std::string url_;
    int timeoutMs_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    char errorText_[CURL_ERROR_SIZE] = {};
    bool sawBody_ = false;
};

}  // namespace vintalo
