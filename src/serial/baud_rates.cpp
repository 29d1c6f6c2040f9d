#include "serial/baud_rates.h"

#include <termios.h>

#include <iterator>

namespace vintalo {

namespace {

struct BaudRate {
    std::string_view text;
    speed_t speed;
};

// The standard rates of Linux terminals; a USB modem's AT port takes any of them (the
// rate then means nothing), a router's console mostly 115200 or 57600.
constexpr BaudRate kRates[] = {
    {"300", B300},         {"600", B600},         {"1200", B1200},       {"2400", B2400},
    {"4800", B4800},       {"9600", B9600},       {"19200", B19200},     {"38400", B38400},
    {"57600", B57600},     {"115200", B115200},   {"230400", B230400},   {"460800", B460800},
    {"500000", B500000},   {"576000", B576000},   {"921600", B921600},   {"1000000", B1000000},
    {"1152000", B1152000}, {"1500000", B1500000}, {"2000000", B2000000}, {"2500000", B2500000},
    {"3000000", B3000000}, {"3500000", B3500000}, {"4000000", B4000000},
};

}  // namespace

std::optional<unsigned> baudSpeed(std::string_view baud) {
    for (const BaudRate& rate : kRates) {
        if (rate.text == baud) {
            return static_cast<unsigned>(rate.speed);
        }
    }
    return std::nullopt;
}

std::string supportedBauds() {
    std::string list;
    for (const BaudRate& rate : kRates) {
        list += (list.empty() ? "" : ", ") + std::string(rate.text);
    }
    return list;
}

}  // namespace vintalo
