#include "http/http_transfer.h"

#include <curl/header.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/curl_handles.h"
#include "http/http_error.h"
#include "http/http_url.h"
#include "http/server_key.h"
#include "text/ascii.h"
#include "text/text_fields.h"

namespace vintalo {

namespace {

// What surrounds a header's name and value, its line end included.
constexpr std::string_view kHeaderBlanks = " \t\r\n";

constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// libcurl takes at most 50 "Set-Cookie" headers of one answer and ignores the others;
// "Set-Cookie2" headers get the same limit, so that a flood of them stays cheap.
constexpr std::size_t kMaxSetCookie2 = 50;

// Longest wait for the network between two looks at the time limits and two calls of
// the idle callback: short enough for a window to stay responsive.
constexpr long kPollMs = 50;

long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

// libcurl hands back "\r" for an empty "Location:"; a value of blanks names no place.
bool namesAPlace(const char* value) {
    return std::string_view(value).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// Blanks and the line end around a header value go, as libcurl's own look-ups drop them.
// The value of a header line when its name is `name` (lower case), compared without
// regard to letter case.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view name) {
    const std::size_t colon = line.find(':');
    if (colon != name.size() || lowerAscii(line.substr(0, colon)) != name) {
        return std::nullopt;
    }
    return trimmed(line.substr(colon + 1), kHeaderBlanks);
}

// libcurl's own sockets are inherited by a program that "exec " starts, which would
// hold a kept-alive connection open after the program ended.
curl_socket_t openCloseOnExecSocket(void*, curlsocktype, curl_sockaddr* address) {
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// The lower-case name of a header line.
std::string headerName(std::string_view line) {
    return lowerAscii(trimmed(line.substr(0, line.find(':')), kHeaderBlanks));
}

// The program's own header lines for `request`, then the script's; a line of the script
// replaces the program's line of the same name.
std::vector<std::string> headerLines(const HttpRequest& request) {
    std::vector<std::string> own = {"Accept: text/html, */*"};
    if (request.post) {
        own.push_back("Content-Type: " + (request.contentType.empty()
                                              ? std::string(kFormContentType)
                                              : request.contentType));
    }
    // "Expect:" keeps libcurl from asking for "100 Continue" before a large body.
    own.push_back("Expect:");
    std::vector<std::string> lines;
    for (std::string& line : own) {
        const std::string name = headerName(line);
        const bool replaced =
            std::any_of(request.extraHeaders.begin(), request.extraHeaders.end(),
                        [&](const std::string& extra) { return headerName(extra) == name; });
        if (!replaced) {
            lines.push_back(std::move(line));
        }
    }
    lines.insert(lines.end(), request.extraHeaders.begin(), request.extraHeaders.end());
    // Set by the client itself, never by a script: it refuses that header.
    if (!request.authorization.empty()) {
        lines.push_back("Authorization: " + request.authorization);
    }
    return lines;
}

curl_slist* headerList(const std::vector<std::string>& headers) {
    curl_slist* list = nullptr;
    for (const std::string& header : headers) {
        curl_slist* longer = curl_slist_append(list, header.c_str());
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
      requestHeaders_(nullptr, &curl_slist_free_all),
      cookies_(easy_.get()) {
    CURL* const easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openCloseOnExecSocket);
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
    requestHeaders_.reset(headerList(headerLines(request)));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders_.get());
    if (request.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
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

HttpAnswer HttpTransfer::perform(const HttpRequest& request, const std::function<void()>& idle) {
    configure(request);
    errorText_[0] = '\0';
    connected_ = false;
    setCookies_.clear();
    setCookie2s_.clear();
    folding_ = nullptr;
    inHead_ = false;
    // The memory stays for the next answer; forgetLastBody() gives it back.
    body_.clear();
    bodyStart_ = 0;

    HttpAnswer answer;
    CURLcode result = CURLE_OK;
    Ending ending = Ending::Done;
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
        ending = drive(request, idle, result);

        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &answer.status);
        curl_header* location = nullptr;
        if (answer.status != 0 &&
            curl_easy_header(easy_.get(), "Location", 0, CURLH_HEADER, -1, &location) ==
                CURLHE_OK &&
            namesAPlace(location->value)) {
            answer.location = location->value;
        }
        if (answer.status == 401) {
            answer.challenges = headerValues("WWW-Authenticate");
        }
    }
    if (answer.status != 0) {
        storeAnswerCookies(request);
    }
    cookies_.dropUnsendable();

    if (ending == Ending::ReadTimeOut) {
        throw HttpError("Read timed out after " + std::to_string(request.readTimeoutMs) + " ms");
    }
    if (ending == Ending::Deadline) {
        throw HttpError("Request not complete after " + std::to_string(request.deadlineMs) + " ms");
    }
    if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
        throw HttpError(
            untrustedServerText(request.url, errorText_, request.connectTimeoutMs, idle));
    }
    // libcurl refuses a header line beyond CURL_MAX_HTTP_HEADER with a bare "Out of memory".
    if (result == CURLE_OUT_OF_MEMORY && errorText_[0] == '\0' && (answer.status == 0 || inHead_)) {
        throw HttpError("Answer refused: a header line longer than " +
                        std::to_string(CURL_MAX_HTTP_HEADER) +
                        " bytes, the most the HTTP library takes");
    }
    if (result != CURLE_OK) {
        throw HttpError(errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result));
    }
    return answer;
}

HttpTransfer::Ending HttpTransfer::drive(const HttpRequest& request,
                                         const std::function<void()>& idle, CURLcode& result) {
    const auto start = std::chrono::steady_clock::now();
    auto lastIdle = start;
    for (int running = 1;;) {
        const CURLMcode performed = curl_multi_perform(multi_.get(), &running);
        if (performed != CURLM_OK) {
            throw HttpError(curl_multi_strerror(performed));
        }
        if (running == 0) {
            break;
        }
        const long elapsedMs = millisecondsSince(start);
        if (elapsedMs >= request.deadlineMs) {
            return Ending::Deadline;
        }
        long waitMs = std::min(kPollMs, request.deadlineMs - elapsedMs);
        if (connected_) {
            const long idleMs = millisecondsSince(lastData_);
            if (idleMs >= request.readTimeoutMs) {
                return Ending::ReadTimeOut;
            }
            waitMs = std::min(waitMs, request.readTimeoutMs - idleMs);
        }
        // Between libcurl's calls only: the callback may take its time, the limits above
        // are looked at again after it.
        if (idle && millisecondsSince(lastIdle) >= kPollMs) {
            idle();
            lastIdle = std::chrono::steady_clock::now();
            continue;
        }
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
            result = message->data.result;
        }
    }
    return Ending::Done;
}

std::vector<std::string> HttpTransfer::headerValues(const char* name) const {
    std::vector<std::string> values;
    curl_header* header = nullptr;
    for (std::size_t i = 0;
         curl_easy_header(easy_.get(), name, i, CURLH_HEADER, -1, &header) == CURLHE_OK; ++i) {
        values.emplace_back(trimmed(header->value, kHeaderBlanks));
        if (i + 1 >= header->amount) {
            break;
        }
    }
    return values;
}

void HttpTransfer::storeAnswerCookies(const HttpRequest& request) {
    const std::string& host = request.host;
    // libcurl has stored the "Set-Cookie" headers as they came, with the request's
    // directory as the path of a cookie that has none.
    if (!setCookies_.empty()) {
        cookies_.rootPathlessCookies(host, requestTargetOf(request.url), setCookies_);
    }
    for (const std::string& value : setCookie2s_) {
        cookies_.addSetCookie2(host, value);
    }
}

int HttpTransfer::onConnected(void* self, char*, char*, int, int) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->connected_ = true;
    transfer->lastData_ = std::chrono::steady_clock::now();
    return CURL_PREREQFUNC_OK;
}

std::size_t HttpTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->lastData_ = std::chrono::steady_clock::now();
    const std::string_view line(data, size * count);
    std::vector<std::string>* const folding = std::exchange(transfer->folding_, nullptr);
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer begins (after a "100 Continue", say): only the last one counts.
        transfer->setCookies_.clear();
        transfer->setCookie2s_.clear();
        transfer->inHead_ = true;
    } else if (!transfer->inHead_) {
        // Trailers after a chunked body set no cookies.
    } else if (trimmed(line, kHeaderBlanks).empty()) {
        transfer->inHead_ = false;
    } else if (line.front() == ' ' || line.front() == '\t') {
        // A folded line continues the header before it, joined by one blank.
        if (folding != nullptr) {
            folding->back() += ' ';
            folding->back() += trimmed(line, kHeaderBlanks);
        }
        transfer->folding_ = folding;
    } else if (const auto value = headerValue(line, "set-cookie")) {
        transfer->setCookies_.emplace_back(*value);
        transfer->folding_ = &transfer->setCookies_;
    } else if (const auto value2 = headerValue(line, "set-cookie2")) {
        if (transfer->setCookie2s_.size() < kMaxSetCookie2) {
            transfer->setCookie2s_.emplace_back(*value2);
            transfer->folding_ = &transfer->setCookie2s_;
        }
    }
    return size * count;
}

std::size_t HttpTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->lastData_ = std::chrono::steady_clock::now();
    transfer->keepBody(std::string_view(data, size * count));
    return size * count;
}

void HttpTransfer::keepBody(std::string_view bytes) {
    if (bytes.size() >= kKeptBodyBytes) {
        body_.assign(bytes.substr(bytes.size() - kKeptBodyBytes));
        bodyStart_ = 0;
        return;
    }
    // Grows to the limit, then the oldest bytes are overwritten in a ring: no more memory
    // than the limit, and no byte moved twice.
    const std::size_t fill = std::min(bytes.size(), kKeptBodyBytes - body_.size());
    if (body_.size() + fill > body_.capacity()) {
        body_.reserve(
            std::min(kKeptBodyBytes, std::max(2 * body_.capacity(), body_.size() + fill)));
    }
    body_.append(bytes.substr(0, fill));
    bytes.remove_prefix(fill);
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), kKeptBodyBytes - bodyStart_);
        body_.replace(bodyStart_, piece, bytes.substr(0, piece));
        bodyStart_ = (bodyStart_ + piece) % kKeptBodyBytes;
        bytes.remove_prefix(piece);
    }
}

std::string_view HttpTransfer::lastBody() const {
    if (bodyStart_ != 0) {
        std::rotate(body_.begin(), body_.begin() + static_cast<std::ptrdiff_t>(bodyStart_),
                    body_.end());
        bodyStart_ = 0;
    }
    return body_;
}

void HttpTransfer::forgetLastBody() {
    std::string().swap(body_);
    bodyStart_ = 0;
}

}  // namespace vintalo
