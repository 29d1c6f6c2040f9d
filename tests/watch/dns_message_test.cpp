/*
 * Checks building a DNS query for A records and reading its answer. answerWith turns a query into
 * an answer by patching the flags and answer count and appending records, so each case differs
 * from a valid answer in one thing. parseDnsAnswer must accept only an answer with the query's id
 * and name, and sets an error exactly when it refuses one.
 */
#include "watch/dns_message.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vintalo {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DnsMessageTest, AQueryAsksForTheARecordsOfTheName) {
    // The id goes high byte first, flags 0x0100 ask for recursion, one question; labels keep their
    // letter case, and the trailing dot adds no extra label.
    EXPECT_EQ(dnsQuery(0xBEEF, "a.Bc."),
              (Bytes{0xBE, 0xEF, 0x01, 0x00, 0,   1, 0, 0, 0, 0, 0, 0,  // header
                     1,    'a',  2,    'B',  'c', 0,                    // name
                     0,    1,    0,    1}));                            // A, IN
    // An empty name, an empty label and a 64-byte label each give no query.
    EXPECT_TRUE(dnsQuery(1, "").empty());
    EXPECT_TRUE(dnsQuery(1, "a..b").empty());
    EXPECT_TRUE(dnsQuery(1, std::string(64, 'x')).empty());
}

// The answer to dnsQuery(7, "host.lan") with `flags`, `count` answer records and `records`.
Bytes answerWith(std::uint8_t flagsHigh, std::uint8_t flagsLow, std::uint8_t count,
                 const Bytes& records, std::uint16_t id = 7) {
    Bytes message = dnsQuery(id, "host.lan");
    // Bytes 2 and 3 are the header flags and byte 7 the low byte of the answer count.
    message[2] = flagsHigh;
    message[3] = flagsLow;
    message[7] = count;
    message.insert(message.end(), records.begin(), records.end());
    return message;
}

// An A record whose name is the pointer 0xC0 12 to the question at offset 12, with TTL 60 and four
// address bytes.
const Bytes kARecord = {0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 192, 168, 1, 1};
// A CNAME whose target points again to the question name.
const Bytes kCname = {0xC0, 12, 0, 5, 0, 1, 0, 0, 0, 60, 0, 2, 0xC0, 12};

TEST(DnsMessageTest, ReadsTheAddressesAndRefusesWhatIsNoAnswerToTheQuery) {
    Bytes foreignName = answerWith(0x81, 0x80, 0, {});
    // Byte 12 holds the length of the label host, so byte 13 is its first letter; changing it
    // makes another name.
    foreignName[13] = 'H' + 1;
    // The record begins at 26 (a header of 12, the name of 10, type and class): its name
    // points at itself.
    const Bytes loop =
        answerWith(0x81, 0x80, 1, {0xC0, 26, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 1, 2, 3, 4});
    // Flags 0x81 0x80 mark an answer with recursion; the low four bits of the second byte are the
    // rcode, so 0x82 and 0x83 give 2 and 3. 0x83 in the first byte also sets truncation, which
    // lets a count of 2 stand with one record sent, while a count of 3 without it is refused.
    const struct {
        const char* name;
        Bytes bytes;
        bool matches;
        int rcode;
        std::size_t addresses;
    } cases[] = {
        {"one A record", answerWith(0x81, 0x80, 1, kARecord), true, 0, 1},
        {"a CNAME then an A",
         answerWith(0x81, 0x80, 2,
                    [] {
                        Bytes both = kCname;
                        both.insert(both.end(), kARecord.begin(), kARecord.end());
                        return both;
                    }()),
         true, 0, 1},
        {"no records", answerWith(0x81, 0x80, 0, {}), true, 0, 0},
        {"SERVFAIL", answerWith(0x81, 0x82, 0, {}), true, 2, 0},
        {"NXDOMAIN", answerWith(0x81, 0x83, 0, {}), true, 3, 0},
        {"the name in other letter case",
         [] {
             Bytes upper = answerWith(0x81, 0x80, 1, kARecord);
             // H in place of h must still match, so names compare without letter case.
             upper[13] = 'H';
             return upper;
         }(),
         true, 0, 1},
        {"another id", answerWith(0x81, 0x80, 1, kARecord, 8), false, 0, 0},
        {"a query, not an answer", answerWith(0x01, 0x00, 0, {}), false, 0, 0},
        {"another name", foreignName, false, 0, 0},
        {"a record cut short",
         answerWith(0x81, 0x80, 1, Bytes(kARecord.begin(), kARecord.end() - 2)), false, 0, 0},
        {"more records said than sent", answerWith(0x81, 0x80, 3, kARecord), false, 0, 0},
        {"a pointer loop", loop, false, 0, 0},
        {"truncated: what came counts", answerWith(0x83, 0x80, 2, kARecord), true, 0, 1},
        {"a header alone", Bytes(12, 0), false, 0, 0},
        {"nothing", Bytes{}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DnsAnswer answer = parseDnsAnswer(c.bytes.data(), c.bytes.size(), 7, "host.lan");
        EXPECT_EQ(answer.matches, c.matches) << answer.error;
        // Whether the answer matches and whether the error is empty must always agree.
        EXPECT_EQ(answer.error.empty(), c.matches);
        if (c.matches) {
            EXPECT_EQ(answer.rcode, c.rcode);
        }
        EXPECT_EQ(answer.addresses.size(), c.addresses);
    }
    const Bytes one = answerWith(0x81, 0x80, 1, kARecord);
    // The expected name with a trailing dot still matches.
    const DnsAnswer answer = parseDnsAnswer(one.data(), one.size(), 7, "host.lan.");
    ASSERT_EQ(answer.addresses.size(), 1u);
    EXPECT_EQ(answer.addresses[0], (std::array<std::uint8_t, 4>{192, 168, 1, 1}));
    EXPECT_EQ(dnsRcodeText(2), "SERVFAIL");
    // Codes without a name read as code and the number.
    EXPECT_EQ(dnsRcodeText(9), "code 9");
}

}  // namespace
}  // namespace vintalo
