#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// HTTP Digest authentication (RFC 7616) as the client answers it, computed here rather
// than by the HTTP library so that the answer goes only where the client decides.
enum class DigestAlgorithm { Md5, Md5Sess, Sha256, Sha256Sess };

// What a Digest challenge asks for, in a form this client can answer.
struct DigestChallenge {
    DigestAlgorithm algorithm = DigestAlgorithm::Md5;
    // The "algorithm" parameter as the server spelled it; empty when it gave none (MD5).
    std::string algorithmName{};
    std::string realm{};
    std::string nonce{};
    std::optional<std::string> opaque{};
    // "auth" among the qop values: the answer carries qop, nc and cnonce. Without a qop
    // the answer has the older form of RFC 2069.
    bool qopAuth = false;
    // The server refused the previous answer only because its nonce had run out.
    bool stale = false;
    // The server asks for the user name hashed with the realm.
    bool userhash = false;
};

// The algorithm's name as RFC 7616 writes it ("SHA-256-sess").
std::string digestAlgorithmName(DigestAlgorithm algorithm);

// The first Digest challenge among the values of a 401's "WWW-Authenticate" headers that
// this client can answer (servers list theirs in the order they prefer); nullopt when no
// challenge is Digest. Throws HttpError saying why when Digest is offered only in forms
// this client cannot answer (another algorithm, qop "auth-int" only, no nonce), or when a
// header cannot be read and no other offers an answerable Digest challenge.
std::optional<DigestChallenge> chooseDigestChallenge(const std::vector<std::string>& headerValues);

// The value of the "Authorization" header that answers `challenge` for a request with
// `method` to `uri` (the request line's target, as sent), with the client nonce `cnonce`
// as the `nc`-th use of the server's nonce.
std::string digestAuthorization(const DigestChallenge& challenge, std::string_view method,
                                std::string_view uri, std::string_view user,
                                std::string_view password, std::string_view cnonce,
                                unsigned long nc = 1);

// A fresh client nonce: 16 bytes of OpenSSL's random generator in hexadecimal. Throws
// HttpError when the generator has none to give.
std::string newClientNonce();

}  // namespace vintalo
