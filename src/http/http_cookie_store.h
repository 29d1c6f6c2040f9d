#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The rules this program adds to libcurl's cookie engine, which keeps the cookies of one
// easy handle in memory: "Set-Cookie2" headers, which libcurl ignores, are stored too,
// and a cookie that must never be sent (one with an empty value) is not kept. libcurl
// sends a "secure" cookie only over https (and to 127.0.0.1).
class HttpCookieStore {
  public:
    // Turns the engine on for `handle`, in memory only: nothing is read or written on disk.
    // The store must go before the handle.
    explicit HttpCookieStore(CURL* handle);
    ~HttpCookieStore();
    HttpCookieStore(const HttpCookieStore&) = delete;
    HttpCookieStore& operator=(const HttpCookieStore&) = delete;

    // Stores the cookie of a "Set-Cookie2" value from an answer of `host`: without a
    // "domain" attribute it belongs to that host, without a "path" to every path; with a
    // domain that does not fit the host it is refused. One value holds one cookie.
    void addSetCookie2(std::string_view host, std::string_view value);

    // A cookie set by a "Set-Cookie" value without a "path" attribute belongs to every path
    // of its host; libcurl ties it to the directory of the request instead. Moves such
    // cookies, set by an answer to a request for `requestPath`, to the root path, where they
    // replace an older cookie of the same name.
    void rootPathlessCookies(std::string_view host, std::string_view requestPath,
                             const std::vector<std::string>& setCookieValues);

    // Removes every stored cookie that has an empty value.
    void dropUnsendable();

    // The stored cookies, one line each in libcurl's Netscape format.
    std::vector<std::string> lines() const;

  private:
    using Editor = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
    // libcurl ignores every cookie added to a handle once 50 came with its last answer,
    // even the lines that rebuild the store. Changes go through a fresh handle that shares
    // the cookies, so a cookie-laden answer cannot empty the store.
    Editor editor() const;
    static void add(CURL* editor, const std::string& line);
    // Empties the store and puts `lines` back.
    void replaceAll(const std::vector<std::string>& lines);

    CURL* handle_;
    std::unique_ptr<CURLSH, decltype(&curl_share_cleanup)> share_;
};

// A cookie domain fits a host that equals it or, for a host name, ends in "." and the
// domain; a leading "." of the domain does not count, letter case neither.
bool cookieDomainFits(std::string_view host, std::string_view domain);

}  // namespace vintalo
