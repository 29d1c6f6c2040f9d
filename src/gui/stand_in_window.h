#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vintalo {

// Stands in for the tray icon while no notification area can hold it: a small window that
// offers the menu's three commands and stays on the screen through them, so that the
// program is never left running with nothing of it to reach. It is no dialog, so that,
// like the icon, it stays usable while a dialog or message box is open.
class StandInWindow final : public QWidget {
    Q_OBJECT

  public:
    struct Commands {
        std::function<void()> openScheduleDialog;
        std::function<void()> runNow;
        std::function<void()> closeProgram;
        std::function<void()> openHistory = nullptr;
    };

    explicit StandInWindow(Commands commands);

    // Shows the window, centred on the desktop the first time.
    void showStandIn();
    // What the tray icon's tip says: the next due time, the last run, the schedule.
    void setStatus(const QString& status);
    // "Vintalo agora" is off while a run is under way.
    void setRunNowEnabled(bool enabled);

  protected:
    // The close box is "Fechar": this window is all there is of the program, so it goes
    // only with the program (which may go on for a while, during a run).
    void closeEvent(QCloseEvent* event) override;

  private:
    Commands commands_;
    QLabel* statusLabel_ = nullptr;
    QPushButton* runNowButton_ = nullptr;
};

}  // namespace vintalo
