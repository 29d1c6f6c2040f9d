#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vintalo {

namespace telnet {
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kSe = 240;

inline constexpr unsigned char kOptionEcho = 1;
inline constexpr unsigned char kOptionTerminalType = 24;
inline constexpr unsigned char kOptionEndOfRecord = 25;

inline constexpr unsigned char kTerminalTypeIs = 0;
inline constexpr unsigned char kTerminalTypeSend = 1;
}  // namespace telnet

// The receiving side of the telnet protocol (RFC 854), without any socket: bytes go
// in, data bytes and the answers to the peer's negotiation come out.
//
// The parser keeps no option state: every WILL, WONT, DO and DONT is answered each
// time it arrives, by a fixed table. Of a subnegotiation it keeps only what it takes
// to recognise TERMINAL-TYPE SEND, so a peer that never ends one costs no memory.
// Its few bytes of state carry over from one call to the next, so a command that
// the network splits between two reads is understood as if it had come in one.
class TelnetParser {
  public:
    // Receives each answer, whole, as soon as its request has been parsed.
    using AnswerSink = std::function<void(std::string_view answer)>;

    // Parses `input`: appends its data bytes to `data` and passes the answers due to
    // `answer`, in the order in which their requests stand in the input.
    void parse(std::string_view input, std::string& data, const AnswerSink& answer);

    // Inside the answer sink, for an answer to a WILL, WONT, DO or DONT: that request's
    // verb, for a caller that keeps option state of its own.
    unsigned char requestVerb() const noexcept { return verb_; }

  private:
    enum class State : unsigned char {
        Data,         // plain data
        Iac,          // after IAC
        Negotiation,  // after IAC and WILL, WONT, DO or DONT; `verb_` holds which
        SbOption,     // after IAC SB
        SbData,       // inside a subnegotiation
        SbIac,        // after IAC inside a subnegotiation
    };

    void afterIac(unsigned char byte, std::string& data);
    void countSubnegotiationByte(unsigned char byte);
    void endSubnegotiation(const AnswerSink& answer);

    State state_ = State::Data;
    unsigned char verb_ = 0;
    unsigned char sbOption_ = 0;
    // Data bytes of the current subnegotiation, counted up to 2 and no further.
    unsigned char sbLength_ = 0;
    unsigned char sbFirst_ = 0;
};

}  // namespace vintalo
