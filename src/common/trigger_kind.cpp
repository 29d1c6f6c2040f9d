#include "common/trigger_kind.h"

namespace vintalo {

namespace {

constexpr TriggerKind kKinds[] = {
    TriggerKind::Schedule, TriggerKind::Now,   TriggerKind::NowAtOnce,   TriggerKind::Countdown,
    TriggerKind::TrayMenu, TriggerKind::Watch, TriggerKind::SecondStart, TriggerKind::FollowUp,
};

}  // namespace

std::string_view triggerName(TriggerKind kind) {
    switch (kind) {
        case TriggerKind::Schedule:
            return "schedule";
        case TriggerKind::Now:
            return "now";
        case TriggerKind::NowAtOnce:
            return "now!";
        case TriggerKind::Countdown:
            return "countdown";
        case TriggerKind::TrayMenu:
            return "tray menu";
        case TriggerKind::Watch:
            return "watch";
        case TriggerKind::SecondStart:
            return "second start";
        case TriggerKind::FollowUp:
            return "requested during the previous run";
    }
    return "schedule";
}

std::optional<TriggerKind> triggerKindNamed(std::string_view name) {
    for (const TriggerKind kind : kKinds) {
        if (triggerName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace vintalo
