#include "http/http_cookie_store.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <utility>

#include "text/ascii.h"
#include "text/text_fields.h"

namespace vintalo {

namespace {

// A quoted attribute value without its quotes. RFC 2965 allows quotes around the values
// of "Set-Cookie2" attributes; libcurl would keep them as part of a domain or a path.
std::string_view unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

bool isAddressLiteral(std::string_view host) {
    return host.empty() || host.front() == '[' ||
           host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The fields of a Netscape line: domain, tail match, path, secure, expiry, name, value.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', start)) {
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

// The path libcurl gives a cookie that came without one: the request's directory, up to
// and including its last slash.
std::string directoryOf(std::string_view requestPath) {
    requestPath = requestPath.substr(0, requestPath.find('?'));
    const std::size_t slash = requestPath.rfind('/');
    if (slash == std::string_view::npos) {
        return "/";
    }
    return std::string(requestPath.substr(0, slash + 1));
}

// The name of the cookie a "Set-Cookie" value sets, when the value has no "path" attribute.
std::optional<std::string> nameWithoutPath(std::string_view value) {
    std::size_t end = value.find(';');
    const std::string_view first = value.substr(0, end);
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = value.find(';', start);
        const std::string_view pair = value.substr(start, end - start);
        if (lowerAscii(trimmed(pair.substr(0, pair.find('=')))) == "path") {
            return std::nullopt;
        }
    }
    return std::string(trimmed(first.substr(0, first.find('='))));
}

std::string_view cookieDomain(std::string_view field) {
    constexpr std::string_view kHttpOnly = "#HttpOnly_";
    if (field.substr(0, kHttpOnly.size()) == kHttpOnly) {
        field.remove_prefix(kHttpOnly.size());
    }
    return field;
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += (i == 0 ? "" : "\t") + std::string(parts[i]);
    }
    return line;
}

bool sendable(std::string_view line) {
    const auto parts = fields(line);
    return parts.size() == 7 && !parts[6].empty();
}

}  // namespace

bool cookieDomainFits(std::string_view host, std::string_view domain) {
    while (!domain.empty() && domain.front() == '.') {
        domain.remove_prefix(1);
    }
    const std::string h = lowerAscii(host);
    const std::string d = lowerAscii(domain);
    if (d.empty()) {
        return false;
    }
    if (h == d) {
        return true;
    }
    // Domain matching of RFC 6265, section 5.1.3: a name's parent domain, never part of
    // an address; and, as a stand-in for the public suffix list of section 5.3, never a
    // bare top-level name.
    return !isAddressLiteral(h) && d.find('.') != std::string::npos && h.size() > d.size() &&
           h.compare(h.size() - d.size(), d.size(), d) == 0 && h[h.size() - d.size() - 1] == '.';
}

HttpCookieStore::HttpCookieStore(CURL* handle)
    : handle_(handle), share_(curl_share_init(), &curl_share_cleanup) {
    if (!share_) {
        throw std::bad_alloc();
    }
    curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_easy_setopt(handle_, CURLOPT_SHARE, share_.get());
    // An empty file name starts the engine without reading any file; no jar is set.
    curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, "");
}

HttpCookieStore::~HttpCookieStore() {
    // A share still in use cannot be cleaned up.
    curl_easy_setopt(handle_, CURLOPT_SHARE, nullptr);
}

HttpCookieStore::Editor HttpCookieStore::editor() const {
    Editor editor(curl_easy_init(), &curl_easy_cleanup);
    if (!editor) {
        throw std::bad_alloc();
    }
    curl_easy_setopt(editor.get(), CURLOPT_SHARE, share_.get());
    return editor;
}

void HttpCookieStore::replaceAll(const std::vector<std::string>& lines) {
    // The engine cannot remove a single cookie: empty it and put the others back.
    const Editor edit = editor();
    curl_easy_setopt(edit.get(), CURLOPT_COOKIELIST, "ALL");
    for (const std::string& line : lines) {
        add(edit.get(), line);
    }
}

void HttpCookieStore::addSetCookie2(std::string_view host, std::string_view value) {
    // The cookie's own "name=value" comes first, then ";"-separated attributes.
    std::size_t end = value.find(';');
    std::string line = "Set-Cookie: " + std::string(trimmed(value.substr(0, end)));
    std::optional<std::string_view> domain;
    bool hasPath = false;
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = value.find(';', start);
        const std::string_view pair = trimmed(value.substr(start, end - start));
        const std::size_t equals = pair.find('=');
        const std::string_view name = trimmed(pair.substr(0, equals));
        if (name.empty()) {
            continue;
        }
        line += "; " + std::string(name);
        if (equals != std::string_view::npos) {
            const std::string_view text = unquoted(trimmed(pair.substr(equals + 1)));
            line += "=" + std::string(text);
            const std::string key = lowerAscii(name);
            if (key == "domain") {
                domain = text;  // the last one counts, as libcurl reads it
            } else if (key == "path") {
                hasPath = true;
            }
        }
    }
    if (domain && !cookieDomainFits(host, *domain)) {
        return;
    }
    // libcurl adds a cookie given this way without a request: give it the answer's host
    // and the root path, so that it also replaces a cookie of the same name set before.
    if (!domain) {
        line += "; domain=" + std::string(host);
    }
    if (!hasPath) {
        line += "; path=/";
    }
    add(editor().get(), line);
}

void HttpCookieStore::rootPathlessCookies(std::string_view host, std::string_view requestPath,
                                          const std::vector<std::string>& setCookieValues) {
    const std::string directory = directoryOf(requestPath);
    if (directory == "/") {
        return;
    }
    std::set<std::string> names;
    for (const std::string& value : setCookieValues) {
        if (std::optional<std::string> name = nameWithoutPath(value)) {
            names.insert(std::move(*name));
        }
    }
    if (names.empty()) {
        return;
    }

    const std::vector<std::string> all = lines();
    // (domain, name) of the cookies that move to the root path.
    std::set<std::pair<std::string, std::string>> moved;
    for (const std::string& line : all) {
        const auto parts = fields(line);
        if (parts.size() == 7 && parts[2] == directory && names.count(std::string(parts[5])) &&
            cookieDomainFits(host, cookieDomain(parts[0]))) {
            moved.emplace(lowerAscii(cookieDomain(parts[0])), std::string(parts[5]));
        }
    }
    if (moved.empty()) {
        return;
    }
    std::vector<std::string> rebuilt;
    for (const std::string& line : all) {
        auto parts = fields(line);
        const bool movedCookie =
            parts.size() == 7 &&
            moved.count({lowerAscii(cookieDomain(parts[0])), std::string(parts[5])}) != 0;
        if (movedCookie && parts[2] == "/") {
            continue;  // replaced by the newer cookie
        }
        if (movedCookie && parts[2] == directory) {
            parts[2] = "/";
        }
        rebuilt.push_back(joined(parts));
    }
    replaceAll(rebuilt);
}

void HttpCookieStore::dropUnsendable() {
    const std::vector<std::string> all = lines();
    std::vector<std::string> kept;
    for (const std::string& line : all) {
        if (sendable(line)) {
            kept.push_back(line);
        }
    }
    if (kept.size() != all.size()) {
        replaceAll(kept);
    }
}

std::vector<std::string> HttpCookieStore::lines() const {
    curl_slist* list = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_COOKIELIST, &list);
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(list,
                                                                            &curl_slist_free_all);
    std::vector<std::string> out;
    for (const curl_slist* item = list; item != nullptr; item = item->next) {
        out.emplace_back(item->data);
    }
    return out;
}

void HttpCookieStore::add(CURL* editor, const std::string& line) {
    curl_easy_setopt(editor, CURLOPT_COOKIELIST, line.c_str());
}

}  // namespace vintalo
