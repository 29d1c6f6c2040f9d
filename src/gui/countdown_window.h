#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vintalo {

class CountdownHost;

// The main window: a warning shown before a run, with a line that says what will run, a
// progress bar that fills one step per session tick, the seconds left, a blinking red
// caption and a beep on every second step. "Executar agora" (OK, or Enter) runs the script
// at once, Cancel (or Esc) stops the countdown. The session decides the steps and its tick
// driver when they come; the window only shows them.
class CountdownWindow final : public QDialog {
    Q_OBJECT

  public:
    explicit CountdownWindow(CountdownHost& host);

    // Shows the window on top and brings it to the front; a shown window only comes
    // to the front and its countdown goes on untouched.
    void showOnTop();
    // One step: the caption blinks, with a beep each time it shows when `audible`, and
    // the bar shows `value`.
    void showStep(int value, bool audible);
    // The reset: position 0 and hidden. Every run starts with it.
    void resetCountdown();
    // What the run will do, in one short line: "Vai executar vintalo_router.txt (telnet
    // 192.168.1.1)".
    void setRunDescription(const QString& description);
    void onCancelClicked();
    void onOkClicked();

    // Closes the window as its close box does; "Fechar" uses it. Qt sends no close event
    // to a window that was never shown, so this does not go through close().
    void closeWindow();

    // Once the window is the application's main window, closing it ends the program;
    // before that closing only hides it.
    void setMainWindow(bool mainWindow) { mainWindow_ = mainWindow; }
    bool isMainWindow() const { return mainWindow_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc presses Cancel.
    void reject() override;

  private:
    // Closed by the close box or "Fechar".
    void wentAway();
    // The seconds until the run, after `value` steps.
    void showSecondsLeft(int value);

    CountdownHost& host_;
    QLabel* captionLabel_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QLabel* secondsLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool mainWindow_ = false;
};

}  // namespace vintalo
