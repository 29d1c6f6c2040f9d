#include "gui/countdown_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/error_guard.h"
#include "gui/countdown_host.h"
#include "gui/window_look.h"
#include "schedule/schedule_flags.h"

namespace vintalo {

TForm1::TForm1(CountdownHost& host)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host) {
    setWindowTitle(QStringLiteral("Vintalo - © equipa Vintalo"));
    setDialogFace(*this, 321, 105);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Vintalo..."), this);
    Label1->setGeometry(91, 6, 141, 29);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(designFont(24));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(8, 40, 305, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    bok = new QPushButton(QStringLiteral("OK"), this);
    bok->setGeometry(102, 68, 57, 25);
    bok->setDefault(true);
    bcancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bcancel->setGeometry(162, 68, 57, 25);
    setTabOrder(bok, bcancel);

    connect(bok, &QPushButton::clicked, this, [this] { bokClick(); });
    connect(bcancel, &QPushButton::clicked, this,
            [this] { guarded(host_.notifier(), [this] { bcancelClick(bcancel); }); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(600);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Qt does not deliver a timer again while its previous tick is still being
        // handled, and a tick may start a run that pumps messages for minutes. Starting
        // the timer anew makes a fresh timer that keeps ticking inside that run.
        Timer1->start();
        Timer1Timer();
    });
    Timer1->start();
}

void TForm1::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        centreOnDesktop(*this);
    }
    show();
    raise();
    activateWindow();
}

void TForm1::bcancelClick(QObject* sender) {
    ProgressBar1->setValue(0);
    hide();
    if (sender != nullptr && hasMark(host_.scheduleText(), kNowMark)) {
        host_.requestEnd();
    }
}

void TForm1::bokClick() {
    guarded(host_.notifier(), [this] { host_.runScript(); });
}

void TForm1::CountdownStep() {
    Label1->setVisible(Label1->isHidden());
    if (!Label1->isHidden() && !hasMark(host_.scheduleText(), kSilentMark)) {
        host_.beep();
    }
    if (ProgressBar1->value() == ProgressBar1->maximum()) {
        host_.runScript();
    } else {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
}

void TForm1::Timer1Timer() {
    guarded(host_.notifier(), [this] {
        host_.testSchedule([this] { Show(); });
        host_.refreshTrayHint();
        // Tested only now, so that the tick that showed the window takes the first step.
        if (isVisible()) {
            CountdownStep();
        }
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // No reset and no run: the window just goes away, and with it the program once
    // this is the main window.
    event->accept();
    if (mainWindow_) {
        host_.requestEnd();
    }
}

void TForm1::reject() {
    bcancel->click();
}

}  // namespace vintalo
