#pragma once

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <stdexcept>
#include <string>

#include "gui/tray_icon.h"

namespace vintalo::test {

// A widget (or action, or timer) by its object name, as a user-level test finds it.
template <class T>
T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("no child named ") + name);
    }
    return found;
}

// The tray icon's menu, as the notification area shows it.
inline QMenu* trayMenu(const TrayIcon& tray) {
    return tray.systemTrayIcon()->contextMenu();
}

// A command of the tray icon's menu by its object name.
inline QAction* trayAction(const TrayIcon& tray, const char* name) {
    return child<QAction>(*trayMenu(tray), name);
}

}  // namespace vintalo::test
