#include "gui/program_modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <vector>

namespace vintalo {

namespace {

// Disables the program's other visible dialogs for as long as it lives, and enables again
// those that still exist.
class OtherWindowsDisabled {
  public:
    explicit OtherWindowsDisabled(const QWidget* open) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != open && qobject_cast<QDialog*>(window) != nullptr &&
                window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                disabled_.emplace_back(window);
            }
        }
    }
    ~OtherWindowsDisabled() {
        for (const QPointer<QWidget>& window : disabled_) {
            if (window) {
                window->setEnabled(true);
            }
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  private:
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace

int execModalToProgramWindows(QDialog& dialog) {
    // Window modality without a parent blocks no window, and it keeps exec() from making
    // the dialog application-modal.
    dialog.setWindowModality(Qt::WindowModal);
    const OtherWindowsDisabled others(&dialog);
    return dialog.exec();
}

int answerModalToProgramWindows(QDialog& dialog) {
    dialog.setWindowModality(Qt::WindowModal);
    const OtherWindowsDisabled others(&dialog);
    dialog.show();
    while (dialog.isVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return dialog.result();
}

}  // namespace vintalo
