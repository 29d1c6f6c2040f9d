#include "common/digest.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace vintalo {

namespace {

const EVP_MD* algorithm(DigestKind kind) {
    switch (kind) {
        case DigestKind::Md5:
            return EVP_md5();
        case DigestKind::Sha1:
            return EVP_sha1();
        case DigestKind::Sha256:
            return EVP_sha256();
        case DigestKind::Sha512:
            return EVP_sha512();
    }
    return nullptr;
}

// OpenSSL reads no byte of an empty input, but some of its functions refuse a null pointer.
const unsigned char* bytesOf(std::string_view text) {
    static const unsigned char none = 0;
    return text.empty() ? &none : reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string digestBytes(DigestKind kind, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = algorithm(kind);
    if (md == nullptr || EVP_Digest(bytesOf(data), data.size(), out, &length, md, nullptr) != 1) {
        throw std::runtime_error("the hash function is not available in OpenSSL");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, bytesOf(key), key.size(),
                  bytesOf(data), data.size(), out, sizeof out, &length) == nullptr) {
        throw std::runtime_error("HMAC-SHA256 is not available in OpenSSL");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                             std::uint32_t iterations, std::size_t length) {
    if (password.size() > INT_MAX || salt.size() > INT_MAX || iterations > INT_MAX ||
        length > INT_MAX) {
        throw std::runtime_error("PBKDF2: an input too large for OpenSSL");
    }
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(bytesOf(password)),
                          static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw std::runtime_error("PBKDF2-HMAC-SHA256 is not available in OpenSSL");
    }
    return out;
}

}  // namespace vintalo
