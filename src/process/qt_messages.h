#pragma once

#include "log/file_run_log.h"

namespace vintalo {

// While it lives, Qt's own messages (warnings of the platform, the tray, a connection)
// go to standard error through the run log's sink, which never blocks, instead of Qt's
// direct writes, which would hold the program up on a pipe that nobody drains. They are
// no events of the run: they do not go to the log file. A fatal message is also written
// at once, as the program ends right after it.
class QtMessagesToLog {
  public:
    explicit QtMessagesToLog(FileRunLog& log);
    ~QtMessagesToLog();
    QtMessagesToLog(const QtMessagesToLog&) = delete;
    QtMessagesToLog& operator=(const QtMessagesToLog&) = delete;
};

}  // namespace vintalo
