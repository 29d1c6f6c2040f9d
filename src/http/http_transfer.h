#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_cookie_store.h"
#include "http/tls_policy.h"

namespace vintalo {

// One HTTP request as the client has decided it.
struct HttpRequest {
    std::string url;   // absolute "http" or "https" URL, no user information
    std::string host;  // the URL's host, for the cookie rules
    bool post = false;
    std::string body;  // sent when `post`
    // The type of `body`; an HTML form when empty.
    std::string contentType{};
    // Further header lines ("Name: value") from the script; one of them replaces the
    // program's own header of that name.
    std::vector<std::string> extraHeaders{};
    // Basic authentication with these credentials; none when `basicAuthentication` is off.
    bool basicAuthentication = false;
    std::string user;
    std::string password;
    // A value of the client's own for the "Authorization" header (a Digest answer), sent
    // with this request alone; empty for none.
    std::string authorization{};
    long connectTimeoutMs = 0;
    long readTimeoutMs = 0;
    // From the start of the request to the last byte of its answer.
    long deadlineMs = 0;
    TlsPolicy tls{};
};

struct HttpAnswer {
    long status = 0;
    // The "Location" header, when the answer has one that is not empty.
    std::optional<std::string> location;
    // The values of a 401's "WWW-Authenticate" headers, in the order they came.
    std::vector<std::string> challenges{};
};

// Sends single requests over one libcurl easy handle that lives as long as this object,
// so its cookies and open connections serve every request. Redirects are not followed
// here, no proxy is used whatever the environment says, and answer bodies are read to
// their end; only the last kKeptBodyBytes of the last answer are kept.
class HttpTransfer {
  public:
    static constexpr std::size_t kKeptBodyBytes = 4u << 20;

    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Sends `request` and reads its answer, calling `idle` (when set) every few tens of
    // milliseconds meanwhile. The cookies of the answer are stored even when the transfer
    // then fails. Throws HttpError when no complete answer comes: connection not made
    // within the connect time-out, no data for the read time-out, the answer not complete
    // by the deadline, or any other failure of the transfer.
    HttpAnswer perform(const HttpRequest& request, const std::function<void()>& idle);

    // The body of the last answer as it came, at most its last kKeptBodyBytes; empty
    // before the first answer and after a request that got none.
    std::string_view lastBody() const;
    // Gives the memory of the kept body back.
    void forgetLastBody();

  private:
    void configure(const HttpRequest& request);
    enum class Ending { Done, ReadTimeOut, Deadline };
    // Drives the transfer until it ends or a time limit stops it.
    Ending drive(const HttpRequest& request, const std::function<void()>& idle, CURLcode& result);
    // Completes what libcurl stored of the answer that has just come: the root path for
    // cookies set without one, and the "Set-Cookie2" headers.
    void storeAnswerCookies(const HttpRequest& request);
    // The values of the last answer's headers of this name, in the order they came.
    std::vector<std::string> headerValues(const char* name) const;

    static int onConnected(void* self, char*, char*, int, int);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char*, std::size_t size, std::size_t count, void* self);
    void keepBody(std::string_view bytes);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_;
    using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
    // The header lines of the request under way; libcurl reads them until its end.
    HeaderList requestHeaders_;
    HttpCookieStore cookies_;
    char errorText_[CURL_ERROR_SIZE] = {};

    // The values of the cookie headers of the answer now coming, taken in as they arrive:
    // libcurl's own look-ups scan every header for each one they return.
    std::vector<std::string> setCookies_;
    std::vector<std::string> setCookie2s_;
    // Where a folded continuation line belongs: the list of the header just before it.
    std::vector<std::string>* folding_ = nullptr;
    bool inHead_ = false;
    // The answer's body, its last kKeptBodyBytes at most: once full, a ring whose oldest
    // byte is at bodyStart_, put in order when it is read.
    mutable std::string body_;
    mutable std::size_t bodyStart_ = 0;

    // Read time-out bookkeeping: the clock runs from the connection until data comes.
    bool connected_ = false;
    std::chrono::steady_clock::time_point lastData_;
};

}  // namespace vintalo
