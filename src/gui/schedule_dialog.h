#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vintalo {

class Notifier;

// The schedule dialog: one edit box for the schedule text and the box "Iniciar com a
// sessão". It stores exactly what was typed, once its checks take it: a text that could
// never come due keeps the dialog open with a short reason.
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

    // What the dialog checks and what its box does; without them every text is taken and
    // the box does nothing.
    struct Checks {
        // Why `text` is not taken, or empty; `forAutostart` when the box is ticked.
        std::function<QString(const std::string& text, bool forAutostart)> refusal;
        // Whether the program starts with the session now.
        std::function<bool()> autostartOn;
        // Ticks (with the text) or unticks the box's setting; empty, or why it failed.
        std::function<QString(bool on, const std::string& text)> setAutostart;
    };
    void setChecks(Checks checks) { checks_ = std::move(checks); }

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
    // OK: unless a check refuses it (the reason then shows and the dialog stays open), the
    // box's setting is applied and the edit box's text becomes the schedule text,
    // unchanged. Returns whether the text was taken.
    bool onOkClicked();
    // Shows why OK did not close the dialog; an empty text hides the line.
    void showRefusal(const QString& reason);

  protected:
    void showEvent(QShowEvent* event) override;
    // Esc, the close box and every other way of rejecting answer Cancel.
    void reject() override;

  private:
    QLabel* timeLabel_ = nullptr;
    QLineEdit* scheduleEdit_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    QCheckBox* autostartBox_ = nullptr;
    QLabel* refusalLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::function<std::string()> load_;
    std::function<void(const std::string&)> store_;
    Notifier& notifier_;
    Checks checks_;
};

}  // namespace vintalo
