#include "gui/countdown_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "common/error_guard.h"
#include "gui/countdown_host.h"
#include "gui/window_look.h"
#include "session/session.h"

namespace vintalo {

CountdownWindow::CountdownWindow(CountdownHost& host)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host) {
    setWindowTitle(QStringLiteral("Vintalo - © equipa Vintalo"));
    setModal(false);

    // Centred rows with the margins and gaps the window was first drawn with (a client
    // area of 321 x 105): each control at least its first size, so that a larger font or
    // scale grows the window rather than cutting a text.
    captionLabel_ = new QLabel(QStringLiteral("Vintalo..."), this);
    captionLabel_->setObjectName(QStringLiteral("captionLabel"));
    captionLabel_->setMinimumSize(141, 29);
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setFont(scaledFont(font(), 24));
    QPalette red = captionLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    captionLabel_->setPalette(red);
    // Set explicitly: the window's button-coloured face would otherwise hand the label its
    // own text role, and the caption came out black.
    captionLabel_->setForegroundRole(QPalette::WindowText);
    // The blink hides the caption; its place stays, so the window does not jump.
    QSizePolicy keepPlace = captionLabel_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    captionLabel_->setSizePolicy(keepPlace);

    runLabel_ = new QLabel(this);
    runLabel_->setObjectName(QStringLiteral("runLabel"));
    runLabel_->setAlignment(Qt::AlignCenter);
    runLabel_->setTextFormat(Qt::PlainText);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setMinimumSize(305, 16);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);

    secondsLabel_ = new QLabel(this);
    secondsLabel_->setObjectName(QStringLiteral("secondsLabel"));
    secondsLabel_->setAlignment(Qt::AlignCenter);
    showSecondsLeft(0);

    // OK, in words that say what it does.
    okButton_ = new QPushButton(tr("&Executar agora"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setMinimumSize(57, 25);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setMinimumSize(57, 25);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(3);
    buttonRow->addStretch(1);
    buttonRow->addWidget(okButton_);
    buttonRow->addWidget(cancelButton_);
    buttonRow->addStretch(1);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 6, 8, 12);
    rows->setSpacing(0);
    rows->addWidget(captionLabel_, 0, Qt::AlignHCenter);
    rows->addSpacing(5);
    rows->addWidget(runLabel_);
    rows->addSpacing(5);
    rows->addWidget(progressBar_);
    rows->addSpacing(3);
    rows->addWidget(secondsLabel_);
    rows->addSpacing(9);
    rows->addLayout(buttonRow);
    setDialogFace(*this, *rows);

    setTabOrder(okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, [this] { onOkClicked(); });
    connect(cancelButton_, &QPushButton::clicked, this,
            [this] { guarded(host_.notifier(), [this] { onCancelClicked(); }); });
}

void CountdownWindow::showOnTop() {
    centreOnFirstShow(*this);
    show();
    raise();
    activateWindow();
}

void CountdownWindow::resetCountdown() {
    progressBar_->setValue(0);
    showSecondsLeft(0);
    hide();
}

void CountdownWindow::setRunDescription(const QString& description) {
    runLabel_->setText(description);
}

void CountdownWindow::showSecondsLeft(int value) {
    // The run comes on the tick after the one that fills the bar; the seconds round up, so
    // that the last tick still says 1.
    // Before the first step the whole countdown is left.
    const int leftMs = (Session::kCountdownSteps - std::max(value, 1) + 1) * Session::kTickMs;
    const int seconds = std::max(1, (leftMs + 999) / 1000);
    secondsLabel_->setText(tr("Faltam %n s", nullptr, seconds));
}

void CountdownWindow::onCancelClicked() {
    host_.cancelCountdown();
}

void CountdownWindow::onOkClicked() {
    guarded(host_.notifier(), [this] { host_.confirmCountdown(); });
}

void CountdownWindow::showStep(int value, bool audible) {
    captionLabel_->setVisible(captionLabel_->isHidden());
    if (!captionLabel_->isHidden() && audible) {
        host_.beep();
    }
    progressBar_->setValue(value);
    showSecondsLeft(value);
}

void CountdownWindow::closeWindow() {
    hide();
    wentAway();
}

void CountdownWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    wentAway();
}

void CountdownWindow::wentAway() {
    // No reset and no run: the window just goes away, and with it the program once
    // this is the main window.
    if (mainWindow_) {
        host_.requestEnd();
    } else {
        host_.countdownClosed();
    }
}

void CountdownWindow::reject() {
    cancelButton_->click();
}

}  // namespace vintalo
