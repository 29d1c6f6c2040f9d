#pragma once

#include "common/message_pump.h"

namespace vintalo {

// The pump of the running program: Qt's event loop of the user-interface thread.
class QtMessagePump final : public MessagePump {
  public:
    void pump() override;
};

}  // namespace vintalo
