// The telnet parser keeps its state between calls, so where the network splits the
// stream must not matter: the input parsed in two pieces at a chosen place, and byte
// by byte, gives the same data and the same answers, in the same order, as parsed whole.
//
// The negotiation guard, fed the same stream at one instant as the client feeds it, lets
// through no more answers than the rate of all options together, and never repeats an
// agreement it has already given (RFC 1143).
//
// Input: two bytes (little-endian) that choose the split, then the received stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "telnet/negotiation_guard.h"
#include "telnet/telnet_parser.h"

namespace {

using vintalo::TelnetParser;
using vintalo::fuzz::check;
namespace telnet = vintalo::telnet;

struct Outcome {
    std::string data;
    std::vector<std::string> answers;
};

Outcome parsePieces(const std::vector<std::string_view>& pieces) {
    TelnetParser parser;
    Outcome outcome;
    const TelnetParser::AnswerSink sink = [&outcome](std::string_view answer) {
        outcome.answers.emplace_back(answer);
    };
    for (const std::string_view piece : pieces) {
        parser.parse(piece, outcome.data, sink);
    }
    return outcome;
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
    return a.data == b.data && a.answers == b.answers;
}

// An answer is a negotiation reply or the terminal type; nothing else goes to the peer.
bool isWellFormedAnswer(std::string_view answer) {
    static constexpr unsigned char kTerminalType[] = {telnet::kIac,
                                                      telnet::kSb,
                                                      telnet::kOptionTerminalType,
                                                      telnet::kTerminalTypeIs,
                                                      'd',
                                                      'u',
                                                      'm',
                                                      'b',
                                                      telnet::kIac,
                                                      telnet::kSe};
    if (answer ==
        std::string_view(reinterpret_cast<const char*>(kTerminalType), sizeof kTerminalType)) {
        return true;
    }
    if (answer.size() != 3 || static_cast<unsigned char>(answer[0]) != telnet::kIac) {
        return false;
    }
    const auto verb = static_cast<unsigned char>(answer[1]);
    return verb == telnet::kWill || verb == telnet::kWont || verb == telnet::kDo ||
           verb == telnet::kDont;
}

void checkGuard(std::string_view input) {
    TelnetParser parser;
    vintalo::NegotiationGuard guard;
    std::int64_t sent = 0;
    // What the guard let through last for each side of each option: 0 for nothing.
    unsigned char said[2][256] = {};
    std::string data;
    parser.parse(input, data, [&](std::string_view answer) {
        const auto verb = static_cast<unsigned char>(answer[1]);
        const auto option = static_cast<unsigned char>(answer[2]);
        if (verb == telnet::kSb) {
            sent += guard.allows(option, 0) ? 1 : 0;
            return;
        }
        const unsigned char request = parser.requestVerb();
        if (!guard.allowsAnswer(request, verb, option, 0)) {
            return;
        }
        ++sent;
        const bool agrees = (request == telnet::kWill && verb == telnet::kDo) ||
                            (request == telnet::kDo && verb == telnet::kWill) ||
                            (request == telnet::kWont && verb == telnet::kDont) ||
                            (request == telnet::kDont && verb == telnet::kWont);
        unsigned char& last = said[request == telnet::kWill || request == telnet::kWont][option];
        check(!agrees || last != verb, "an agreement is never repeated");
        last = verb;
    });
    check(sent <= vintalo::NegotiationGuard::kAllOptionsFactor *
                      vintalo::NegotiationGuard::kMaxPerSecond,
          "no more answers in a second than all options together may have");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t choice = bytes[0] | static_cast<std::size_t>(bytes[1]) << 8;
    const std::string_view input(reinterpret_cast<const char*>(bytes + 2), size - 2);
    const std::size_t split = choice % (input.size() + 1);

    const Outcome whole = parsePieces({input});
    const Outcome split2 = parsePieces({input.substr(0, split), input.substr(split)});
    check(sameOutcome(whole, split2), "two pieces parse as the whole");

    std::vector<std::string_view> singles;
    for (std::size_t i = 0; i < input.size(); ++i) {
        singles.push_back(input.substr(i, 1));
    }
    check(sameOutcome(whole, parsePieces(singles)), "byte by byte parses as the whole");

    check(whole.data.size() <= input.size(), "no more data than input");
    if (input.find(static_cast<char>(telnet::kIac)) == std::string_view::npos) {
        check(whole.data == input && whole.answers.empty(), "a stream without IAC is all data");
    }
    const auto iacCount = static_cast<std::size_t>(
        std::count(input.begin(), input.end(), static_cast<char>(telnet::kIac)));
    check(whole.answers.size() <= iacCount, "at most one answer a command");
    for (const std::string& answer : whole.answers) {
        check(isWellFormedAnswer(answer), "every answer is a reply or the terminal type");
    }
    checkGuard(input);
    return 0;
}
