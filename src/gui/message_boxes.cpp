#include "gui/message_boxes.h"

#include <QMessageBox>

#include "gui/engine_wording.h"
#include "gui/program_modal.h"

namespace vintalo {

namespace {

// Every box has the program's title; its text is in the desktop's language.
void showError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vintalo"), desktopWording(text),
                    QMessageBox::Ok);
    // Tells it apart from the program's windows of the same title (X11's WM_WINDOW_ROLE).
    box.setWindowRole(QStringLiteral("vintalo-message"));
    answerModalToProgramWindows(box);
}

}  // namespace

void MessageBoxes::scriptMessage(const std::string& text) {
    showError(text);
}

void MessageBoxes::errorReport(const std::string& text) {
    showError(text);
}

}  // namespace vintalo
