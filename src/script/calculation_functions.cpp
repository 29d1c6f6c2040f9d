/*
 * Implements the functions that a calcular expression may call, and the bounds they share.
 * kFunctions gives each name its arity, the index of its iterations argument if any, and its apply
 * pointer. The reader uses findCalculationFunction to look names up in any letter case. The
 * evaluator calls apply with arguments it has already computed and with the expression's
 * CalculationBudget. Errors from the digest code are rewrapped as position-0 CalculationErrors
 * that name the function, so the caller can attach a position.
 */
#include "script/calculation_functions.h"

#include <array>

#include "common/digest.h"
#include "text/ascii.h"
#include "text/hex_text.h"

namespace vintalo {

namespace {

using Arguments = std::vector<std::string>;

// Position 0 leaves the position to be filled in from the node that was being computed.
CalculationError wrong(std::string_view function, const std::string& what) {
    return CalculationError(0, std::string(function) + ": " + what);
}

std::string hashed(DigestKind kind, std::string_view function, const std::string& data) {
    try {
        return digestBytes(kind, data);
    } catch (const std::runtime_error& e) {
        throw wrong(function, e.what());
    }
}

// The reader has already checked the count of arguments against the arity, so a[0] exists.
std::string md5(const Arguments& a, CalculationBudget&) {
    return hashed(DigestKind::Md5, "md5", a[0]);
}

std::string sha1(const Arguments& a, CalculationBudget&) {
    return hashed(DigestKind::Sha1, "sha1", a[0]);
}

std::string sha256(const Arguments& a, CalculationBudget&) {
    return hashed(DigestKind::Sha256, "sha256", a[0]);
}

std::string sha512(const Arguments& a, CalculationBudget&) {
    return hashed(DigestKind::Sha512, "sha512", a[0]);
}

std::string hmac(const Arguments& a, CalculationBudget&) {
    try {
        return hmacSha256(a[0], a[1]);
    } catch (const std::runtime_error& e) {
        throw wrong("hmac_sha256", e.what());
    }
}

// The count is read and charged before any hashing, so a count past the bound fails at once. 32
// bytes of output are asked for.
std::string pbkdf2(const Arguments& a, CalculationBudget& budget) {
    constexpr std::string_view name = "pbkdf2_sha256";
    const std::uint32_t iterations = readIterations(name, a[2]);
    budget.spendIterations(name, iterations);
    try {
        return pbkdf2HmacSha256(a[0], a[1], iterations, 32);
    } catch (const std::runtime_error& e) {
        throw wrong(name, e.what());
    }
}

std::string hex(const Arguments& a, CalculationBudget&) {
    constexpr std::string_view digits = "0123456789abcdef";
    // Each byte becomes two lowercase digits, high nibble first: byte 0xA7 gives 'a', then '7'.
    std::string out(a[0].size() * 2, '0');
    for (std::size_t i = 0; i < a[0].size(); ++i) {
        const auto byte = static_cast<unsigned char>(a[0][i]);
        out[2 * i] = digits[byte >> 4];
        out[2 * i + 1] = digits[byte & 15];
    }
    return out;
}

std::string unhex(const Arguments& a, CalculationBudget&) {
    const std::string& text = a[0];
    // A negative value from hexDigitValue marks a byte that is no digit; "4a" gives 4*16+10 = 74.
    if (text.size() % 2 != 0) {
        throw wrong("unhex", "an odd number of hexadecimal digits");
    }
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            throw wrong("unhex", "a byte that is no hexadecimal digit (0-9, a-f, A-F)");
        }
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const Arguments& a, CalculationBudget&) {
    const std::string& bytes = a[0];
    std::string out;
    // Four characters for each started group of three bytes: 5 bytes reserve (5+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Up to three bytes are packed high first into 24 bits and read out as four 6-bit digits.
        // Missing bytes read as zero, and their digits become '='. For example, "M" (0x4D) gives
        // group 0x4D0000, which yields 'T', 'Q', '=', '='.
        std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (left > 1) {
            group |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        }
        if (left > 2) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out.push_back(kBase64Digits[(group >> 18) & 63]);
        out.push_back(kBase64Digits[(group >> 12) & 63]);
        out.push_back(left > 1 ? kBase64Digits[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kBase64Digits[group & 63] : '=');
    }
    return out;
}

// Standard base64 (RFC 4648, "+" and "/"); the "=" padding may be left out, but where it
// stands it must be right.
std::string unbase64(const Arguments& a, CalculationBudget&) {
    std::string_view text = a[0];
    const auto refuse = [] {
        return wrong("unbase64", "no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)");
    };
    // Only text whose length is a multiple of four may end in padding, and one or two '=' are
    // stripped, so "TQ==" becomes "TQ". A '=' anywhere else is refused: by the find below, or, if
    // one is left after stripping (as in "A==="), by the digit lookup.
    if (text.size() % 4 == 0 && !text.empty() && text.back() == '=') {
        text.remove_suffix(text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1);
    } else if (text.find('=') != std::string_view::npos) {
        throw refuse();
    }
    // A lone trailing digit holds only 6 bits, less than a byte, so a length of 1 mod 4 cannot be
    // base64.
    if (text.size() % 4 == 1) {
        throw refuse();
    }
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t digit = kBase64Digits.find(c);
        if (digit == std::string_view::npos) {
            throw refuse();
        }
        // Digits collect 6 bits at a time, and a byte is emitted whenever 8 are pending. "TQ" is
        // 12 bits: one byte, 0x4D, plus 4 bits left over that are dropped.
        group = (group << 6) | static_cast<std::uint32_t>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return out;
}

// The code point that begins at `i`, moving `i` past it; none for bytes that are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<std::uint32_t> nextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t least = 0;
    // 0x80 to 0xBF can only continue a sequence, and 0xC0, 0xC1 and 0xF5 up can only start
    // overlong or out-of-range forms, so all of them are refused as leads.
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    // Fewer bytes remain than the lead byte announces.
    if (text.size() - i < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        point = (point << 6) | (byte(i + k) & 0x3Fu);
    }
    // An overlong form decodes below `least`: E0 80 80 gives 0, below 0x800.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return std::nullopt;
    }
    i += length;
    return point;
}

// Low byte first, as UTF-16LE needs; every unit passed in is below 0x10000, so unit >> 8 fits in a
// byte.
void appendUnit(std::string& out, std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

std::string utf16le(const Arguments& a, CalculationBudget&) {
    const std::string& text = a[0];
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<std::uint32_t> point = nextCodePoint(text, i);
        if (!point) {
            throw wrong("utf16le", "the value is no UTF-8 text");
        }
        // Code points past U+FFFF become a surrogate pair: U+1F600 gives above = 0xF600, so the
        // units are 0xD83D and 0xDE00.
        if (*point >= 0x10000) {
            const std::uint32_t above = *point - 0x10000;
            appendUnit(out, 0xD800 + (above >> 10));
            appendUnit(out, 0xDC00 + (above & 0x3FF));
        } else {
            appendUnit(out, *point);
        }
    }
    return out;
}

std::string lower(const Arguments& a, CalculationBudget&) {
    return lowerAscii(a[0]);
}

// Only ASCII a to z change; every other byte, UTF-8 sequences included, passes through as it is.
std::string upper(const Arguments& a, CalculationBudget&) {
    std::string out = a[0];
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The array size must match the count of entries. pbkdf2_sha256's index 2 marks its third
// argument, the one that pbkdf2 passes to readIterations and that the reader checks when it is a
// literal.
const std::array<CalculationFunction, 13> kFunctions{{
    {"md5", 1, std::nullopt, md5},
    {"sha1", 1, std::nullopt, sha1},
    {"sha256", 1, std::nullopt, sha256},
    {"sha512", 1, std::nullopt, sha512},
    {"hmac_sha256", 2, std::nullopt, hmac},
    {"pbkdf2_sha256", 3, 2, pbkdf2},
    {"hex", 1, std::nullopt, hex},
    {"unhex", 1, std::nullopt, unhex},
    {"base64", 1, std::nullopt, base64},
    {"unbase64", 1, std::nullopt, unbase64},
    {"utf16le", 1, std::nullopt, utf16le},
    {"lower", 1, std::nullopt, lower},
    {"upper", 1, std::nullopt, upper},
}};

}  // namespace

// The message names the 1-based character only when one is known. problem_ keeps the bare text, so
// the evaluator and reader can rethrow it with another position.
CalculationError::CalculationError(std::size_t position, const std::string& problem)
    : std::runtime_error(position == 0 ? problem
                                       : problem + " at character " + std::to_string(position) +
                                             " of the expression"),
      position_(position),
      problem_(problem) {}

std::string iterationsBoundProblem(std::string_view function) {
    return std::string(function) + ": more than " + std::to_string(kMaxCalculationIterations) +
           " iterations in all, the bound of a calculation's time";
}

// Counts add up over the whole expression, so two calls of 6,000,000 iterations each fail on the
// second.
void CalculationBudget::spendIterations(std::string_view function, std::uint64_t iterations) {
    iterations_ += iterations;
    if (iterations_ > kMaxCalculationIterations) {
        throw CalculationError(0, iterationsBoundProblem(function));
    }
}

void CalculationBudget::spendBytes(std::size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > kMaxCalculationWork) {
        throw CalculationError(0,
                               "more than 64 MiB of values computed in all, the bound of a "
                               "calculation's time");
    }
}

// The name is lowered first, so "SHA256" and "Sha256" both find sha256.
const CalculationFunction* findCalculationFunction(std::string_view name) {
    const std::string lowered = lowerAscii(name);
    for (const CalculationFunction& function : kFunctions) {
        if (function.name == lowered) {
            return &function;
        }
    }
    return nullptr;
}

// Leading zeros are skipped, so "0001000" reads as 1000. An empty text, any byte that is not a
// digit, and all zeros are refused. More than eight significant digits are refused before
// conversion, so stoul never sees a number that does not fit; 99,999,999 still fits a uint32.
std::uint32_t readIterations(std::string_view function, std::string_view text) {
    const std::size_t significant = text.find_first_not_of('0');
    const bool digits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits || significant == std::string_view::npos) {
        throw CalculationError(0, std::string(function) +
                                      ": the iterations are no whole number from 1 to " +
                                      std::to_string(kMaxCalculationIterations));
    }
    const std::string_view number = text.substr(significant);
    if (number.size() > 8) {
        throw CalculationError(0, iterationsBoundProblem(function));
    }
    const std::uint32_t count = static_cast<std::uint32_t>(std::stoul(std::string(number)));
    if (count > kMaxCalculationIterations) {
        throw CalculationError(0, iterationsBoundProblem(function));
    }
    return count;
}

}  // namespace vintalo
