#include "common/outage_cause.h"

namespace vintalo {

std::string_view causeWord(OutageCause cause) {
    switch (cause) {
        case OutageCause::Link:
            return "link";
        case OutageCause::Gateway:
            return "gateway";
        case OutageCause::Dns:
            return "dns";
        case OutageCause::Portal:
            return "portal";
        case OutageCause::Internet:
            return "internet";
        case OutageCause::Unknown:
            return "unknown";
    }
    return "unknown";
}

std::optional<OutageCause> causeFromWord(std::string_view word) {
    for (const OutageCause cause : kOutageCauses) {
        if (cause != OutageCause::Unknown && causeWord(cause) == word) {
            return cause;
        }
    }
    return std::nullopt;
}

}  // namespace vintalo
