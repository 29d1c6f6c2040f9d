/*
 * Builds and reads the DNS messages of an A-record look-up. dnsQuery splits a host name into
 * labels with labelsOf and writes a 12-byte header and one question. parseDnsAnswer reads a reply
 * through MessageReader, where every read checks the bounds and a failure latches `ok_` to false,
 * so one later ok() tells whether any earlier read ran short. A reply counts only when its id,
 * answer flag, opcode and repeated question all match the query. The A records of its answer
 * section then give the IPv4 addresses.
 */
#include "watch/dns_message.h"

#include <iterator>

#include "text/ascii.h"

namespace vintalo {

namespace {

constexpr std::uint16_t kTypeA = 1;
constexpr std::uint16_t kClassIn = 1;
constexpr std::size_t kHeaderBytes = 12;
// Pointers one name may follow: a longer chain is a loop or an attack.
constexpr int kMostPointers = 16;
constexpr std::size_t kMostNameBytes = 255;

// The labels of `name` without the final dot; empty when one is empty or longer than 63.
std::vector<std::string_view> labelsOf(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    std::vector<std::string_view> labels;
    if (name.empty() || name.size() > 253) {
        return labels;
    }
    std::size_t start = 0;
    // `<=` lets the loop see the empty label after a trailing dot, which then rejects the name.
    while (start <= name.size()) {
        std::size_t end = name.find('.', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view label = name.substr(start, end - start);
        if (label.empty() || label.size() > 63) {
            return {};
        }
        labels.push_back(label);
        start = end + 1;
    }
    return labels;
}

// A reader of one message that never reads past its end.
class MessageReader {
  public:
    MessageReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t place() const { return place_; }

    // Reads big-endian. `size_ - place_` cannot wrap, because place_ only ever moves by checked
    // amounts and so never passes size_.
    std::uint16_t u16() {
        if (!ok_ || size_ - place_ < 2) {
            ok_ = false;
            return 0;
        }
        const auto value = static_cast<std::uint16_t>((bytes_[place_] << 8) | bytes_[place_ + 1]);
        place_ += 2;
        return value;
    }

    void skip(std::size_t count) {
        if (!ok_ || size_ - place_ < count) {
            ok_ = false;
            return;
        }
        place_ += count;
    }

    // The pointer is computed before the check but handed out only when all `count` bytes lie
    // inside the message; otherwise it is null and the reader has failed.
    const std::uint8_t* take(std::size_t count) {
        const std::uint8_t* at = bytes_ + place_;
        skip(count);
        return ok_ ? at : nullptr;
    }

    // A name at the current place, in lower case with dots between its labels, following
    // compression pointers; the place moves past its own bytes only.
    std::string name() {
        std::string text;
        std::size_t at = place_;
        bool jumped = false;
        int pointers = 0;
        for (;;) {
            if (at >= size_) {
                ok_ = false;
                return {};
            }
            const std::uint8_t length = bytes_[at];
            if ((length & 0xC0) == 0xC0) {
                if (at + 1 >= size_ || ++pointers > kMostPointers) {
                    ok_ = false;
                    return {};
                }
                const std::size_t target =
                    (static_cast<std::size_t>(length & 0x3F) << 8) | bytes_[at + 1];
                if (!jumped) {
                    place_ = at + 2;
                    jumped = true;
                }
                at = target;
                continue;
            }
            if ((length & 0xC0) != 0) {
                ok_ = false;  // the label types 01 and 10 are not in use
                return {};
            }
            if (length == 0) {
                if (!jumped) {
                    place_ = at + 1;
                }
                return text;
            }
            // `size_ - at - 1` cannot wrap, since at < size_ here. The size limit counts the text
            // so far, the label and one dot, and keeps the name within 255 bytes.
            if (size_ - at - 1 < length || text.size() + length + 1 > kMostNameBytes) {
                ok_ = false;
                return {};
            }
            if (!text.empty()) {
                text += '.';
            }
            text.append(reinterpret_cast<const char*>(bytes_ + at + 1), length);
            at += 1 + static_cast<std::size_t>(length);
        }
    }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t place_ = 0;
    bool ok_ = true;
};

// An answer with `matches` false and the reason in `error`, for every early rejection.
DnsAnswer mismatch(std::string why) {
    DnsAnswer answer;
    answer.error = std::move(why);
    return answer;
}

// Drops one final dot and lowers the case, so "Example.ORG." compares equal to a name read as
// "example.org".
std::string lowerName(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return lowerAscii(name);
}

}  // namespace

std::vector<std::uint8_t> dnsQuery(std::uint16_t id, std::string_view name) {
    const std::vector<std::string_view> labels = labelsOf(name);
    if (labels.empty()) {
        return {};
    }
    // The id goes in big-endian, high byte first.
    std::vector<std::uint8_t> query = {static_cast<std::uint8_t>(id >> 8),
                                       static_cast<std::uint8_t>(id & 0xFF)};
    // A standard query, recursion desired; one question, no records.
    const std::uint8_t header[] = {0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    query.insert(query.end(), std::begin(header), std::end(header));
    for (const std::string_view label : labels) {
        query.push_back(static_cast<std::uint8_t>(label.size()));
        query.insert(query.end(), label.begin(), label.end());
    }
    // The root label ends the name, then type 1 and class 1 follow as two bytes each. For "a.bc"
    // the question is 01 'a' 02 'b' 'c' 00 00 01 00 01.
    query.insert(query.end(), {0x00, 0x00, kTypeA, 0x00, kClassIn});
    return query;
}

DnsAnswer parseDnsAnswer(const std::uint8_t* bytes, std::size_t size, std::uint16_t id,
                         std::string_view name) {
    // Checked before the reader is built, so the header's six u16-sized fields are known to be
    // present.
    if (bytes == nullptr || size < kHeaderBytes) {
        return mismatch("an answer shorter than a DNS header");
    }
    MessageReader read(bytes, size);
    const std::uint16_t answerId = read.u16();
    const std::uint16_t flags = read.u16();
    const std::uint16_t questions = read.u16();
    const std::uint16_t answers = read.u16();
    read.skip(4);  // authority and additional records: not read
    if (answerId != id) {
        return mismatch("an answer to another query");
    }
    // The answer bit (0x8000) must be set and the four opcode bits (11 to 14) must be zero.
    if ((flags & 0x8000) == 0 || ((flags >> 11) & 0x0F) != 0) {
        return mismatch("no answer to a standard query");
    }
    if (questions != 1) {
        return mismatch("an answer that does not repeat the one question");
    }
    const std::string asked = lowerAscii(read.name());
    const std::uint16_t type = read.u16();
    const std::uint16_t klass = read.u16();
    // One check covers the name and both fields, because a failed read latches and later reads
    // return 0.
    if (!read.ok()) {
        return mismatch("a question cut short");
    }
    if (asked != lowerName(name) || type != kTypeA || klass != kClassIn) {
        return mismatch("an answer to another question");
    }
    DnsAnswer answer;
    answer.matches = true;
    // The low four flag bits are the rcode; 0x0200 is the truncation bit.
    answer.rcode = flags & 0x0F;
    answer.truncated = (flags & 0x0200) != 0;
    // Each record's name is read only to move past it, through any pointers. A read that runs
    // short ends the loop at once.
    for (std::uint16_t i = 0; i < answers; ++i) {
        static_cast<void>(read.name());
        const std::uint16_t recordType = read.u16();
        const std::uint16_t recordClass = read.u16();
        read.skip(4);  // TTL
        const std::uint16_t length = read.u16();
        const std::uint8_t* data = read.take(length);
        if (!read.ok()) {
            // A truncated answer may end mid-record; what came before it counts.
            if (!answer.truncated) {
                answer.matches = false;
                answer.addresses.clear();
                answer.error = "an answer record cut short";
            }
            return answer;
        }
        // Only IN-class A records with four data bytes give an address; others, such as a CNAME on
        // the way, are passed over.
        if (recordType == kTypeA && recordClass == kClassIn && length == 4) {
            answer.addresses.push_back({data[0], data[1], data[2], data[3]});
        }
    }
    return answer;
}

// Names the rcodes 0 to 5; any other gives, for example, "code 9".
std::string dnsRcodeText(int rcode) {
    switch (rcode) {
        case 0:
            return "NOERROR";
        case 1:
            return "FORMERR";
        case 2:
            return "SERVFAIL";
        case 3:
            return "NXDOMAIN";
        case 4:
            return "NOTIMP";
        case 5:
            return "REFUSED";
        default:
            return "code " + std::to_string(rcode);
    }
}

}  // namespace vintalo
