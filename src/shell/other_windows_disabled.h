#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace vintalo {

// Modality that leaves the tray icon alone: disables the program's other visible windows
// (all of them dialogs) for as long as it lives, and enables again those that still
// exist. Application-wide modality would also block the tray icon's window, whose menu
// must stay usable while a dialog or message box is open.
class OtherWindowsDisabled {
  public:
    explicit OtherWindowsDisabled(const QWidget* open);
    ~OtherWindowsDisabled();
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  private:
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace vintalo
