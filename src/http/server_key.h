#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "http/certificate_facts.h"

namespace vintalo {

// The longest a refused request waits for the certificate it reads to name the key.
inline constexpr long kCertificateReadMs = 10000;

// The certificate an https server presents, read over a connection of its own that ends
// with the TLS handshake: nothing of a request is sent, and nothing is verified, so that
// an untrusted certificate can be shown to the user. `url` is an absolute https URL
// without user information. `whileWaiting` (when set) runs about every 50 ms meanwhile,
// on the calling thread; what it throws ends the wait and goes on to the caller. Throws
// HttpError when no certificate comes within `timeoutMs`, or the handshake fails.
CertificateFacts readServerCertificate(const std::string& url, long timeoutMs,
                                       const std::function<void()>& whileWaiting = {});

// The failure text for a request to `url` whose certificate was refused for `reason`:
// the reason, and the pin, subject and validity of the key the server presents now, with
// the script line that accepts it. The certificate is read within `timeoutMs`, and never
// more than kCertificateReadMs, with `whileWaiting` run as above.
std::string untrustedServerText(const std::string& url, const std::string& reason, long timeoutMs,
                                const std::function<void()>& whileWaiting = {});

// Prints the pin line, subject, issuer and validity of the certificate that `url` (an
// https URL, as a script would give it) presents, one item a line, to `out`; a failure
// goes to `err`. Returns 0 when a pin was printed, 1 otherwise.
int printServerKey(const std::string& url, std::ostream& out, std::ostream& err,
                   long timeoutMs = 15000);

}  // namespace vintalo
