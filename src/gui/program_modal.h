#pragma once

class QDialog;

namespace vintalo {

// Runs `dialog` modally to the program's windows and returns its result. The program's
// other visible windows (all of them dialogs) are disabled meanwhile; application-wide
// modality is avoided because it would also block the tray icon's window, whose menu
// must stay usable while a dialog or message box is open.
int execModalToProgramWindows(QDialog& dialog);

}  // namespace vintalo
