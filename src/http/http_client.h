#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/tls_policy.h"

namespace vintalo {

inline constexpr long kHttpDefaultTimeoutMs = 60000;
// The longest a single request may take from its start to the last byte of its answer,
// however steadily the data comes.
inline constexpr long kHttpRequestDeadlineMs = 120000;

struct HttpSettings {
    // While this is on, the credentials below (empty ones included) go with every request
    // as Basic authentication, and answer a Digest challenge of a 401 once.
    bool basicAuthentication = false;
    std::string user;
    std::string password;
    long connectTimeoutMs = kHttpDefaultTimeoutMs;
    // The longest wait for data from the server once connected.
    long readTimeoutMs = kHttpDefaultTimeoutMs;
    // What both time-outs are set to at the start of every run.
    long runTimeoutMs = kHttpDefaultTimeoutMs;
    long requestDeadlineMs = kHttpRequestDeadlineMs;
    TlsPolicy tls{};
    // Further header lines ("Name: value") for every request to the scheme, host and port
    // of the script's URL; like the credentials, never for a redirect elsewhere.
    std::vector<std::string> extraHeaders{};
};

class HttpTransfer;
struct HttpAnswer;
struct HttpRequest;

// The program's one HTTP client. It lives as long as the program, and with it the
// cookies, the credentials and the URL of the previous request, against which relative
// URLs are resolved. Operations run on the calling thread and block until they end.
class HttpClient {
  public:
    // Requests in one operation, the first one and its redirects.
    static constexpr int kMaxRequests = 15;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpSettings& settings() { return settings_; }
    const HttpSettings& settings() const { return settings_; }

    // Called every few tens of milliseconds while a request waits, on the calling thread,
    // never from inside the HTTP library; it must not start another operation.
    void setIdle(std::function<void()> idle) { idle_ = std::move(idle); }

    // Requests `url` and follows its redirects; the answers are read and discarded.
    // The credentials go only to the scheme, host and port of `url` itself, and user
    // information in a redirect's "Location" is ignored. A redirect from https to http is
    // refused. Throws HttpError when the operation fails.
    void get(const std::string& url);
    // The same with a POST of `body` as an HTML form, or as `contentType` when given.
    void post(const std::string& url, const std::string& body, const std::string& contentType = {});

    // The body of the last answer of the last operation (the end of its redirects), at
    // most its last 4 MiB; empty when that request got no answer.
    std::string_view lastBody() const;
    void forgetLastBody();

  private:
    void operate(const std::string& url, bool post, std::string body,
                 const std::string& contentType);
    // Sends `request` and, when `withCredentials` and the server answers 401 with a
    // Digest challenge, sends it once more with the answer to it. Throws HttpError for a
    // 401 or 407 that is not answered or comes again.
    HttpAnswer performAnswering(HttpRequest& request, bool withCredentials);
    HttpTransfer& transfer();

    HttpSettings settings_;
    std::function<void()> idle_;
    std::string previousUrl_;
    std::unique_ptr<HttpTransfer> transfer_;
};

}  // namespace vintalo
