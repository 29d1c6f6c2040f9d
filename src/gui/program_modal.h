#pragma once

class QDialog;

namespace vintalo {

// Both run `dialog` modally to the program's windows and return its result. The program's
// other visible dialogs are disabled meanwhile; application-wide modality is avoided
// because it would also block the tray icon's window (and the window that stands in for
// it), whose commands must stay usable while a dialog or message box is open.

// For a dialog that the end of the program closes as if cancelled: it waits in an event
// loop of its own, which the end request's quit() ends.
int execModalToProgramWindows(QDialog& dialog);

// For a message box, which the end of the program never swallows: it waits for its answer
// by pumping messages, which quit() does not stop, so a box raised while the end is
// pending (a run's error after "Fechar", say) is shown and answered before the program
// ends.
int answerModalToProgramWindows(QDialog& dialog);

}  // namespace vintalo
