#include "telnet/telnet_parser.h"

#include <cstring>

namespace vintalo {

namespace {

using namespace telnet;

// The answer to a WILL, WONT, DO or DONT for `option` (RFC 854's option negotiation):
// the peer may echo (RFC 857) and mark records (RFC 885); this side echoes and tells its
// terminal type (RFC 1091); every other option is refused.
unsigned char replyVerb(unsigned char verb, unsigned char option) {
    switch (verb) {
        case kWill:
            return option == kOptionEcho || option == kOptionEndOfRecord ? kDo : kDont;
        case kDo:
            return option == kOptionEcho || option == kOptionTerminalType ? kWill : kWont;
        case kWont:
            return kDont;
        default:  // kDont
            return kWont;
    }
}

std::string_view asView(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

void TelnetParser::parse(std::string_view input, std::string& data, const AnswerSink& answer) {
    const char* p = input.data();
    const char* const end = p + input.size();
    while (p < end) {
        switch (state_) {
            case State::Data: {
                // Most input is plain text: hand on whole runs up to the next IAC.
                const auto* iac = static_cast<const char*>(
                    std::memchr(p, kIac, static_cast<std::size_t>(end - p)));
                if (iac == nullptr) {
                    data.append(p, static_cast<std::size_t>(end - p));
                    return;
                }
                data.append(p, static_cast<std::size_t>(iac - p));
                p = iac + 1;
                state_ = State::Iac;
                break;
            }
            case State::Iac:
                afterIac(static_cast<unsigned char>(*p++), data);
                break;
            case State::Negotiation: {
                const auto option = static_cast<unsigned char>(*p++);
                const unsigned char reply[] = {kIac, replyVerb(verb_, option), option};
                state_ = State::Data;
                answer(asView(reply, sizeof reply));
                break;
            }
            case State::SbOption:
                sbOption_ = static_cast<unsigned char>(*p++);
                sbLength_ = 0;
                sbFirst_ = 0;
                state_ = State::SbData;
                break;
            case State::SbData: {
                // Skip the run up to the next IAC; only its first byte and whether
                // it is longer than one byte matter.
                const auto* iac = static_cast<const char*>(
                    std::memchr(p, kIac, static_cast<std::size_t>(end - p)));
                const char* runEnd = iac == nullptr ? end : iac;
                if (runEnd > p) {
                    countSubnegotiationByte(static_cast<unsigned char>(*p));
                    if (runEnd - p > 1) {
                        countSubnegotiationByte(static_cast<unsigned char>(p[1]));
                    }
                }
                if (iac == nullptr) {
                    return;
                }
                p = iac + 1;
                state_ = State::SbIac;
                break;
            }
            case State::SbIac: {
                const auto byte = static_cast<unsigned char>(*p);
                if (byte == kSe) {
                    ++p;
                    endSubnegotiation(answer);
                } else if (byte == kIac) {
                    ++p;
                    countSubnegotiationByte(kIac);
                    state_ = State::SbData;
                } else {
                    // A peer that breaks off a subnegotiation with another command:
                    // drop the subnegotiation and take the command as it stands,
                    // rather than swallowing everything that follows.
                    state_ = State::Iac;
                }
                break;
            }
        }
    }
}

void TelnetParser::afterIac(unsigned char byte, std::string& data) {
    switch (byte) {
        case kIac:
            data.push_back(static_cast<char>(kIac));
            state_ = State::Data;
            break;
        case kWill:
        case kWont:
        case kDo:
        case kDont:
            verb_ = byte;
            state_ = State::Negotiation;
            break;
        case kSb:
            state_ = State::SbOption;
            break;
        default:
            // GA, NOP, AYT, SE out of place and every other command: consumed, unanswered.
            state_ = State::Data;
            break;
    }
}

void TelnetParser::countSubnegotiationByte(unsigned char byte) {
    if (sbLength_ == 0) {
        sbFirst_ = byte;
    }
    if (sbLength_ < 2) {
        ++sbLength_;
    }
}

void TelnetParser::endSubnegotiation(const AnswerSink& answer) {
    state_ = State::Data;
    if (sbOption_ == kOptionTerminalType && sbLength_ == 1 && sbFirst_ == kTerminalTypeSend) {
        static constexpr unsigned char reply[] = {
            kIac, kSb, kOptionTerminalType, kTerminalTypeIs, 'd', 'u', 'm', 'b', kIac, kSe};
        answer(asView(reply, sizeof reply));
    }
}

}  // namespace vintalo
