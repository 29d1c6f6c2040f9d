#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// Where one HTTP request goes, worked out from a URL as a script or a "Location" gives it.
struct HttpTarget {
    // An absolute "http" or "https" URL without user information or fragment, as it is
    // requested; the scheme in lower case.
    std::string url;
    // The host as the URL names it (an IPv6 address in brackets).
    std::string host;
    // The port in decimal, the scheme's own ("80" or "443") when the URL names none.
    std::string port;
    // The URL carried user information with a non-empty user name.
    bool hasCredentials = false;
    std::string user;
    std::string password;
};

// Resolves `text` into a request target. Backslashes count as slashes. A URL that
// begins with a scheme name and "://" is absolute; any other is resolved against
// `previousUrl`, the target of the previous request (empty before the first one).
// Path and query go as they stand, except that blanks, control bytes and bytes above
// 127, which cannot travel in a request line, are sent percent-encoded. User
// information is percent-decoded. A host may hold only ASCII letters, digits, "-", "."
// and "_", or be an IPv6 address in brackets, as the text writes it (no percent-encoded
// byte either). Throws HttpError for any scheme but "http" and "https" (in any letter
// case), for a relative URL without a previous one, for a host outside that rule and for
// a URL that cannot be parsed.
HttpTarget resolveHttpUrl(std::string_view text, std::string_view previousUrl);

// The path and query of an absolute URL as its request line carries them; "/" when it
// has none.
std::string requestTargetOf(std::string_view url);

}  // namespace vintalo
