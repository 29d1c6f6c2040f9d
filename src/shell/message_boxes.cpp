#include "shell/message_boxes.h"

#include <QMessageBox>

#include "shell/other_windows_disabled.h"

namespace vintalo {

namespace {

void showError(const char* caption, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok);
    // Modal to the program's windows, but not to the tray icon.
    box.setWindowModality(Qt::WindowModal);
    const OtherWindowsDisabled others(&box);
    box.exec();
}

}  // namespace

void MessageBoxes::scriptMessage(const std::string& text) {
    showError("vintalo_router", text);
}

void MessageBoxes::errorReport(const std::string& text) {
    showError("Vintalo", text);
}

}  // namespace vintalo
