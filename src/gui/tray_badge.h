#pragma once

#include <QIcon>

namespace vintalo {

// A small mark on the tray icon's lower right corner.
enum class TrayBadge {
    None,
    Running,  // a run is under way: a blue dot
    Failed,   // the last run failed: a red dot with a white bar, until a run succeeds
};

// `base` with the badge drawn over each of its sizes (16 and 32 pixels at least), so that
// the notification area picks a sharp one at any scale.
QIcon badgedIcon(const QIcon& base, TrayBadge badge);

// "none", "running", "failed", for the log.
const char* badgeName(TrayBadge badge);

}  // namespace vintalo
