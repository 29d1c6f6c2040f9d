#include "gui/message_boxes.h"

#include <QMessageBox>

#include "gui/program_modal.h"

namespace vintalo {

namespace {

void showError(const char* caption, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok);
    answerModalToProgramWindows(box);
}

}  // namespace

void MessageBoxes::scriptMessage(const std::string& text) {
    showError("vintalo_router", text);
}

void MessageBoxes::errorReport(const std::string& text) {
    showError("Vintalo", text);
}

}  // namespace vintalo
