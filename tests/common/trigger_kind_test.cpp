#include "common/trigger_kind.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

// The names stored run records hold: each kind keeps its name, and each name reads back.
TEST(TriggerKind, KeepsTheNamesStoredRecordsHold) {
    const struct {
        TriggerKind kind;
        const char* name;
    } kinds[] = {
        {TriggerKind::Schedule, "schedule"},
        {TriggerKind::Now, "now"},
        {TriggerKind::NowAtOnce, "now!"},
        {TriggerKind::Countdown, "countdown"},
        {TriggerKind::TrayMenu, "tray menu"},
        {TriggerKind::Watch, "watch"},
        {TriggerKind::SecondStart, "second start"},
        {TriggerKind::FollowUp, "requested during the previous run"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(triggerName(k.kind), k.name);
        EXPECT_EQ(triggerKindNamed(k.name), k.kind);
    }
}

TEST(TriggerKind, AnUnknownNameHasNoKind) {
    for (const char* name : {"", "Schedule", "request", "tray", "now!!"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(triggerKindNamed(name), std::nullopt);
    }
}

}  // namespace
}  // namespace vintalo
