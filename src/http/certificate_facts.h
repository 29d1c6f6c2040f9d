#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// What a user needs to recognise a server's certificate and to pin its key.
struct CertificateFacts {
    // "sha256//" and the base64 SHA-256 digest of the DER SubjectPublicKeyInfo, as libcurl
    // computes it for a pinned key.
    std::string pin;
    std::string subject;  // one line, bytes outside printable ASCII escaped
    std::string issuer;
    std::string validFrom;  // "YYYY-MM-DD hh:mm:ss UTC"
    std::string validUntil;
};

// The facts of the PEM certificate `pem` (the first one in it). Throws HttpError when it
// cannot be read.
CertificateFacts certificateFacts(std::string_view pem);

}  // namespace vintalo
