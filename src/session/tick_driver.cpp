#include "session/tick_driver.h"

namespace vintalo {

TickDriver::TickDriver(Session& session) : session_(session) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tickNow(); });
    session_.setWakeHandler([this] { wake(); });
}

TickDriver::~TickDriver() {
    session_.setWakeHandler(nullptr);
}

void TickDriver::start() {
    started_ = true;
    timeNextTick();
}

void TickDriver::wake() {
    timeNextTick();
}

void TickDriver::tickNow() {
    // Qt does not deliver a timer again while its previous timeout is still being handled,
    // and a tick may start a run that pumps messages for minutes. Timing the next tick
    // before this one makes a fresh timer that keeps ticking inside that run.
    timeNextTick();
    session_.tick();
    timeNextTick();
}

std::optional<int> TickDriver::nextTickInMs() const {
    return timer_.isActive() ? std::optional(timer_.interval()) : std::nullopt;
}

void TickDriver::timeNextTick() {
    if (!started_) {
        return;
    }
    timer_.start(static_cast<int>(session_.msUntilNextTick()));
}

}  // namespace vintalo
