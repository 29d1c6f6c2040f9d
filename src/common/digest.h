#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vintalo {

// The hash functions that router logins ask for.
enum class DigestKind { Md5, Sha1, Sha256, Sha512 };

// The digest of `data` as raw bytes (16, 20, 32 or 64 of them), computed by OpenSSL's EVP.
// Throws std::runtime_error when OpenSSL refuses (an algorithm its configuration disables).
std::string digestBytes(DigestKind kind, std::string_view data);

// HMAC-SHA256 of `data` under `key` (RFC 2104), 32 raw bytes; any key length, none too.
std::string hmacSha256(std::string_view key, std::string_view data);

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` raw bytes. The caller bounds `iterations`:
// their count is the time this takes.
std::string pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                             std::uint32_t iterations, std::size_t length);

}  // namespace vintalo
