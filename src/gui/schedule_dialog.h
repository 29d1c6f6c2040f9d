#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vintalo {

class Notifier;

// The schedule dialog: one edit box for the schedule text. It stores exactly what was
// typed and validates nothing; the schedule's own reader skips what is not a time.
class ScheduleDialog final : public QDialog {
    Q_OBJECT

  public:
    // Modal results.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // `load` gives the program's schedule text when the dialog is shown; `store` takes
    // the text OK stores.
    ScheduleDialog(std::function<std::string()> load, std::function<void(const std::string&)> store,
                   Notifier& notifier);

    // The start-up prompt: with an empty schedule text the dialog is shown at once, and
    // any answer but OK calls `requestEnd`. With a schedule text it does nothing.
    void promptIfEmpty(const std::function<void()>& requestEnd);

    // Shows the dialog and returns its modal result once it is closed. The program's
    // other windows are disabled meanwhile; the tray icon stays usable. Must not be
    // called while the dialog is visible.
    int showModal();

    // The end of the program closes an open dialog as if cancelled; a hidden dialog is
    // left alone.
    void cancelForEnd();

    // Runs on every showing: the edit box takes the schedule text.
    void loadScheduleText();
    // OK: the edit box's text becomes the schedule text, unchanged.
    void onOkClicked();

  protected:
    void showEvent(QShowEvent* event) override;
    // Esc does nothing: the dialog has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    // The close box (and every other way of rejecting) answers Cancel.
    void reject() override;

  private:
    QLabel* timeLabel_ = nullptr;
    QLineEdit* scheduleEdit_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::function<std::string()> load_;
    std::function<void(const std::string&)> store_;
    Notifier& notifier_;
    bool shownOnce_ = false;
};

}  // namespace vintalo
