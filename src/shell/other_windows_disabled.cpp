/*
 * Gives a dialog modality by hand: one object disables every other visible, enabled dialog for as
 * long as it lives.
 */
#include "shell/other_windows_disabled.h"

#include <QApplication>
#include <QDialog>

namespace vintalo {

OtherWindowsDisabled::OtherWindowsDisabled(const QWidget* open) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Dialogs that are already disabled are skipped, so that the destructor does not enable
        // what someone else has disabled.
        if (window != open && qobject_cast<QDialog*>(window) != nullptr && window->isVisible() &&
            window->isEnabled()) {
            window->setEnabled(false);
            // The QPointer becomes null if the dialog is deleted meanwhile, which the destructor
            // checks.
            disabled_.emplace_back(window);
        }
    }
}

OtherWindowsDisabled::~OtherWindowsDisabled() {
    for (const QPointer<QWidget>& window : disabled_) {
        if (window) {
            window->setEnabled(true);
        }
    }
}

}  // namespace vintalo
