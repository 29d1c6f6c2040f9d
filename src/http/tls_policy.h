#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace vintalo {

// How an https request decides whom it trusts.
struct TlsPolicy {
    // Public-key pins in curl's "sha256//BASE64" form, several separated by ";". When set,
    // exactly these keys are accepted, whoever signed the certificate and whatever name it
    // carries; when empty, the certificate must be signed by a trusted authority and name
    // the host.
    std::string pinnedKeys;
    // A file of authorities trusted instead of the system's; empty for the system's.
    // Tests only: the program never sets it, and once set it stays for the client's life.
    std::string caFile;
};

// True for "sha256//" followed by the 44 base64 characters of a SHA-256 digest, or several
// of those separated by ";".
bool isPinList(std::string_view text);

// True when `url` (as resolved, scheme in lower case) asks for https.
bool isSecureUrl(std::string_view url);

// Throws HttpError when a redirect leads from an https URL to one that is not.
void refuseDowngrade(std::string_view fromUrl, std::string_view toUrl);

// Sets the easy handle's certificate checks for one request to `url` under `policy`.
// Throws HttpError, before anything is sent, for an https URL under a malformed pin.
void applyTlsPolicy(CURL* easy, const TlsPolicy& policy, std::string_view url);

}  // namespace vintalo
