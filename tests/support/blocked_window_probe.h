#pragma once

#include <QEvent>
#include <QWidget>

namespace vintalo::test {

// Stands in for the tray icon's own window, which is no dialog: records whether a modal
// window ever blocked it.
class BlockedWindowProbe final : public QWidget {
  public:
    bool event(QEvent* event) override {
        blocked = blocked || event->type() == QEvent::WindowBlocked;
        return QWidget::event(event);
    }
    bool blocked = false;
};

}  // namespace vintalo::test
