#include "http/http_transfer.h"

#include <curl/header.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_error.h"
#include "http/server_key.h"

namespace vintalo {

namespace {

// The path and query of an absolute URL; "/" when it has none.
std::string requestPathOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t slash = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    return slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
}

constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// Longest wait between two looks at the read time-out before the connection is made;
// libcurl wakes up itself for the connect time-out.
constexpr long kIdleWaitMs = 1000;

CURL* newEasyHandle() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = initialised == CURLE_OK ? curl_easy_init() : nullptr;
    if (easy == nullptr) {
        throw HttpError("Cannot start the HTTP library");
    }
    return easy;
}

CURLM* newMultiHandle() {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        throw HttpError("Cannot start the HTTP library");
    }
    return multi;
}

curl_slist* headerList(std::initializer_list<const char*> headers) {
    curl_slist* list = nullptr;
    for (const char* header : headers) {
        curl_slist* longer = curl_slist_append(list, header);
        if (longer == nullptr) {
            curl_slist_free_all(list);
            throw HttpError("Out of memory");
        }
        list = longer;
    }
    return list;
}

}  // namespace

HttpTransfer::HttpTransfer()
    : easy_(newEasyHandle(), &curl_easy_cleanup),
      multi_(newMultiHandle(), &curl_multi_cleanup),
      // "Expect:" keeps libcurl from asking for "100 Continue" before a large body.
      getHeaders_(headerList({"Accept: text/html, */*", "Expect:"}), &curl_slist_free_all),
      postHeaders_(headerList({"Accept: text/html, */*",
                               "Content-Type: application/x-www-form-urlencoded", "Expect:"}),
                   &curl_slist_free_all),
      cookies_(easy_.get()) {
    CURL* const easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // An empty proxy turns proxies off, the environment's variables included.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpTransfer::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::configure(const HttpRequest& request) {
    CURL* const easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    if (request.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, postHeaders_.get());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, getHeaders_.get());
    }
    if (request.basicAuthentication) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PASSWORD, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    applyTlsPolicy(easy, request.tls, request.url);
}

HttpAnswer HttpTransfer::perform(const HttpRequest& request) {
    configure(request);
    errorText_[0] = '\0';
    connected_ = false;

    HttpAnswer answer;
    CURLcode result = CURLE_OK;
    bool inTime = true;
    {
        // Taking the handle out of the multi handle mid-transfer closes its connection.
        struct Attached {
            CURLM* multi;
            CURL* easy;
            ~Attached() { curl_multi_remove_handle(multi, easy); }
        };
        const CURLMcode added = curl_multi_add_handle(multi_.get(), easy_.get());
        if (added != CURLM_OK) {
            throw HttpError(curl_multi_strerror(added));
        }
        const Attached attached{multi_.get(), easy_.get()};
        inTime = drive(request.readTimeoutMs, result);

        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &answer.status);
        curl_header* location = nullptr;
        if (answer.status != 0 &&
            curl_easy_header(easy_.get(), "Location", 0, CURLH_HEADER, -1, &location) ==
                CURLHE_OK &&
            location->value[0] != '\0') {
            answer.location = location->value;
        }
    }
    if (answer.status != 0) {
        storeAnswerCookies(request);
    }
    cookies_.dropUnsendable();

    if (!inTime) {
        throw HttpError("Read timed out after " + std::to_string(request.readTimeoutMs) + " ms");
    }
    if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
        throw HttpError(untrustedServerText(request.url, errorText_, request.connectTimeoutMs));
    }
    if (result != CURLE_OK) {
        throw HttpError(errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result));
    }
    return answer;
}

bool HttpTransfer::drive(long readTimeoutMs, CURLcode& result) {
    using std::chrono::milliseconds;
    for (int running = 1;;) {
        const CURLMcode performed = curl_multi_perform(multi_.get(), &running);
        if (performed != CURLM_OK) {
            throw HttpError(curl_multi_strerror(performed));
        }
        if (running == 0) {
            break;
        }
        long waitMs = kIdleWaitMs;
        if (connected_) {
            const long idleMs = static_cast<long>(std::chrono::duration_cast<milliseconds>(
                                                      std::chrono::steady_clock::now() - lastData_)
                                                      .count());
            if (idleMs >= readTimeoutMs) {
                return false;
            }
            waitMs = std::min(waitMs, readTimeoutMs - idleMs);
        }
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
            result = message->data.result;
        }
    }
    return true;
}

void HttpTransfer::storeAnswerCookies(const HttpRequest& request) {
    const std::string& host = request.host;
    // libcurl has stored the "Set-Cookie" headers as they came, with the request's
    // directory as the path of a cookie that has none.
    std::vector<std::string> setCookies;
    curl_header* header = nullptr;
    for (std::size_t index = 0;
         curl_easy_header(easy_.get(), "Set-Cookie", index, CURLH_HEADER, -1, &header) == CURLHE_OK;
         ++index) {
        setCookies.emplace_back(header->value);
        if (index + 1 >= header->amount) {
            break;
        }
    }
    if (!setCookies.empty()) {
        cookies_.rootPathlessCookies(host, requestPathOf(request.url), setCookies);
    }

    header = nullptr;
    for (std::size_t index = 0; curl_easy_header(easy_.get(), "Set-Cookie2", index, CURLH_HEADER,
                                                 -1, &header) == CURLHE_OK;
         ++index) {
        cookies_.addSetCookie2(host, header->value);
        if (index + 1 >= header->amount) {
            break;
        }
    }
}

int HttpTransfer::onConnected(void* self, char*, char*, int, int) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->connected_ = true;
    transfer->lastData_ = std::chrono::steady_clock::now();
    return CURL_PREREQFUNC_OK;
}

std::size_t HttpTransfer::onHeader(char*, std::size_t size, std::size_t count, void* self) {
    static_cast<HttpTransfer*>(self)->lastData_ = std::chrono::steady_clock::now();
    return size * count;
}

std::size_t HttpTransfer::onBody(char*, std::size_t size, std::size_t count, void* self) {
    // The answer is read to its end and not kept.
    static_cast<HttpTransfer*>(self)->lastData_ = std::chrono::steady_clock::now();
    return size * count;
}

}  // namespace vintalo
