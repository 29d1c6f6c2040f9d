#include "http/digest_authentication.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <string>

#include "common/digest.h"
#include "http/auth_challenge.h"
#include "http/http_error.h"
#include "text/ascii.h"
#include "text/hex_text.h"
#include "text/text_fields.h"

namespace vintalo {

namespace {

struct AlgorithmName {
    const char* name;
    DigestAlgorithm algorithm;
};

constexpr std::array<AlgorithmName, 4> kAlgorithms = {{
    {"MD5", DigestAlgorithm::Md5},
    {"MD5-sess", DigestAlgorithm::Md5Sess},
    {"SHA-256", DigestAlgorithm::Sha256},
    {"SHA-256-sess", DigestAlgorithm::Sha256Sess},
}};

// A server's text in an error message: short, whatever the server sent.
std::string shownText(std::string_view text) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "…" : "") + "\"";
}

std::string hexText(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char byte : bytes) {
        appendHexDigits(hex, static_cast<unsigned char>(byte), false);
    }
    return hex;
}

// H() of RFC 7616: the hash of the algorithm in lower-case hexadecimal.
std::string hashHex(DigestAlgorithm algorithm, std::string_view data) {
    const bool sha256 =
        algorithm == DigestAlgorithm::Sha256 || algorithm == DigestAlgorithm::Sha256Sess;
    return hexText(digestBytes(sha256 ? DigestKind::Sha256 : DigestKind::Md5, data));
}

bool isSession(DigestAlgorithm algorithm) {
    return algorithm == DigestAlgorithm::Md5Sess || algorithm == DigestAlgorithm::Sha256Sess;
}

// "auth" among the comma-separated values of a qop parameter.
bool offersAuth(std::string_view qop) {
    const long long count = fieldCount(qop, ',');
    for (long long i = 1; i <= count; ++i) {
        if (lowerAscii(trimmed(textField(qop, ',', i))) == "auth") {
            return true;
        }
    }
    return false;
}

// The Digest challenge `challenge` in answerable form, or the reason it is not.
std::optional<DigestChallenge> answerable(const AuthChallenge& challenge, std::string& why) {
    DigestChallenge digest;
    if (const std::string* algorithm = challenge.param("algorithm")) {
        digest.algorithmName = *algorithm;
        bool known = false;
        for (const AlgorithmName& entry : kAlgorithms) {
            if (lowerAscii(*algorithm) == lowerAscii(entry.name)) {
                digest.algorithm = entry.algorithm;
                known = true;
            }
        }
        if (!known) {
            why = "the server asks for Digest authentication with the algorithm " +
                  shownText(*algorithm) +
                  ", which is not supported (MD5, MD5-sess, SHA-256 and SHA-256-sess are)";
            return std::nullopt;
        }
    }
    const std::string* nonce = challenge.param("nonce");
    if (nonce == nullptr || nonce->empty()) {
        why = "the server's Digest challenge has no nonce";
        return std::nullopt;
    }
    digest.nonce = *nonce;
    if (const std::string* qop = challenge.param("qop")) {
        if (!offersAuth(*qop)) {
            why = "the server asks for Digest authentication with qop " + shownText(*qop) +
                  ", which is not supported (auth is)";
            return std::nullopt;
        }
        digest.qopAuth = true;
    } else if (isSession(digest.algorithm)) {
        // The session hash takes the client nonce, which only an answer with a qop carries.
        why = "the server asks for Digest authentication with " + shownText(digest.algorithmName) +
              " but without a qop, which cannot be answered";
        return std::nullopt;
    }
    if (const std::string* realm = challenge.param("realm")) {
        digest.realm = *realm;
    }
    if (const std::string* opaque = challenge.param("opaque")) {
        digest.opaque = *opaque;
    }
    const std::string* stale = challenge.param("stale");
    digest.stale = stale != nullptr && lowerAscii(*stale) == "true";
    const std::string* userhash = challenge.param("userhash");
    digest.userhash = userhash != nullptr && lowerAscii(*userhash) == "true";
    return digest;
}

// `text` as a quoted string: a quote and a backslash escaped.
std::string quotedString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

bool hasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// The user name's parameter. A name with a control byte, which a quoted string cannot
// carry, goes percent-encoded as "username*" (RFC 7616, section 3.4.4).
std::string userParameter(std::string_view user) {
    if (!hasControlByte(user)) {
        return "username=" + quotedString(user);
    }
    std::string encoded = "username*=UTF-8''";
    for (const char c : user) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') ||
            std::string_view("-._~").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            appendPercentEncoded(encoded, byte);
        }
    }
    return encoded;
}

}  // namespace

std::string digestAlgorithmName(DigestAlgorithm algorithm) {
    for (const AlgorithmName& entry : kAlgorithms) {
        if (entry.algorithm == algorithm) {
            return entry.name;
        }
    }
    return {};
}

std::optional<DigestChallenge> chooseDigestChallenge(const std::vector<std::string>& headerValues) {
    std::string why;
    for (const std::string& value : headerValues) {
        std::vector<AuthChallenge> challenges;
        try {
            challenges = readAuthChallenges(value);
        } catch (const HttpError& error) {
            if (why.empty()) {
                why = error.what();
            }
            continue;
        }
        for (const AuthChallenge& challenge : challenges) {
            if (challenge.scheme != "digest") {
                continue;
            }
            std::string reason;
            if (auto digest = answerable(challenge, reason)) {
                return digest;
            }
            why = reason;
        }
    }
    if (!why.empty()) {
        throw HttpError(why);
    }
    return std::nullopt;
}

std::string digestAuthorization(const DigestChallenge& challenge, std::string_view method,
                                std::string_view uri, std::string_view user,
                                std::string_view password, std::string_view cnonce,
                                unsigned long nc) {
    const DigestAlgorithm algorithm = challenge.algorithm;
    char count[16];
    std::snprintf(count, sizeof count, "%08lx", nc & 0xFFFFFFFFul);
    const std::string colon = ":";

    std::string ha1 = hashHex(
        algorithm, std::string(user) + colon + challenge.realm + colon + std::string(password));
    if (isSession(algorithm)) {
        ha1 = hashHex(algorithm, ha1 + colon + challenge.nonce + colon + std::string(cnonce));
    }
    const std::string ha2 = hashHex(algorithm, std::string(method) + colon + std::string(uri));
    const std::string response =
        challenge.qopAuth ? hashHex(algorithm, ha1 + colon + challenge.nonce + colon + count +
                                                   colon + std::string(cnonce) + ":auth:" + ha2)
                          : hashHex(algorithm, ha1 + colon + challenge.nonce + colon + ha2);

    std::string header = "Digest ";
    header += challenge.userhash
                  ? "username=" + quotedString(hashHex(algorithm,
                                                       std::string(user) + colon + challenge.realm))
                  : userParameter(user);
    header += ", realm=" + quotedString(challenge.realm);
    header += ", uri=" + quotedString(uri);
    // Named back as the server named it; a server that named none gets none.
    if (!challenge.algorithmName.empty()) {
        header += ", algorithm=" + challenge.algorithmName;
    }
    header += ", nonce=" + quotedString(challenge.nonce);
    if (challenge.qopAuth) {
        header += std::string(", nc=") + count + ", cnonce=" + quotedString(cnonce) + ", qop=auth";
    }
    header += ", response=" + quotedString(response);
    if (challenge.opaque) {
        header += ", opaque=" + quotedString(*challenge.opaque);
    }
    if (challenge.userhash) {
        header += ", userhash=true";
    }
    return header;
}

std::string newClientNonce() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw HttpError("no random bytes for the Digest client nonce");
    }
    return hexText(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace vintalo
