#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vintalo {

class CountdownHost;

// The main window: a warning shown before a run, with a progress bar that fills one
// step per timer tick, a blinking red caption and a beep on every second step. OK
// (or Enter) runs the script at once, Cancel (or Esc) stops the countdown.
class TForm1 final : public QDialog {
    Q_OBJECT

  public:
    explicit TForm1(CountdownHost& host);

    // Shows the window on top and brings it to the front; a shown window only comes
    // to the front and its countdown goes on untouched.
    void Show();
    // The reset: position 0 and hidden. With a sender (the Cancel button) it also ends
    // the program when the schedule text holds "now".
    void bcancelClick(QObject* sender);
    void bokClick();
    void CountdownStep();
    // The 600 ms tick: schedule test, tray tip, then a countdown step while shown.
    void Timer1Timer();

    // Once the window is the application's main window, closing it ends the program;
    // before that closing only hides it.
    void setMainWindow(bool mainWindow) { mainWindow_ = mainWindow; }
    bool isMainWindow() const { return mainWindow_; }

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* bok = nullptr;
    QPushButton* bcancel = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc presses Cancel.
    void reject() override;

  private:
    CountdownHost& host_;
    bool mainWindow_ = false;
    bool shownOnce_ = false;
};

}  // namespace vintalo
