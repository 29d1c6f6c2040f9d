#include "gui/schedule_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <limits>

#include "common/error_guard.h"
#include "gui/program_modal.h"
#include "gui/window_look.h"

namespace vintalo {

ScheduleDialog::ScheduleDialog(std::function<std::string()> load,
                               std::function<void(const std::string&)> store, Notifier& notifier)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      load_(std::move(load)),
      store_(std::move(store)),
      notifier_(notifier) {
    setWindowTitle(QStringLiteral("Vintalo"));

    // A grid of rows with the margins and gaps the window was first drawn with (a client
    // area of 257 x 121): each control at least its first size, so that a larger font or
    // scale grows the window rather than cutting a text.
    scheduleEdit_ = new QLineEdit(this);
    scheduleEdit_->setObjectName(QStringLiteral("scheduleEdit"));
    scheduleEdit_->setMinimumSize(209, 21);
    // Any schedule text fits, so that OK never stores less than was shown.
    scheduleEdit_->setMaxLength(std::numeric_limits<int>::max());

    timeLabel_ = new QLabel(tr("&Hora:"), this);
    timeLabel_->setObjectName(QStringLiteral("timeLabel"));
    timeLabel_->setMinimumSize(26, 13);
    timeLabel_->setBuddy(scheduleEdit_);

    hintLabel_ = new QLabel(tr("Deve inserir a hora no formato hh:mm ou hh:mm:ss\n"
                               "Para especificar várias horas deve separá-las por ;\n"
                               "Exemplo: 01:15;07:45"),
                            this);
    hintLabel_->setObjectName(QStringLiteral("hintLabel"));
    hintLabel_->setMinimumSize(238, 39);

    // Writes or removes the autostart entry, as --autostart does.
    autostartBox_ = new QCheckBox(tr("I&niciar com a sessão"), this);
    autostartBox_->setObjectName(QStringLiteral("autostartBox"));

    refusalLabel_ = new QLabel(this);
    refusalLabel_->setObjectName(QStringLiteral("refusalLabel"));
    refusalLabel_->setTextFormat(Qt::PlainText);
    QPalette red = refusalLabel_->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    refusalLabel_->setPalette(red);
    refusalLabel_->setForegroundRole(QPalette::WindowText);
    refusalLabel_->hide();

    okButton_ = new QPushButton(tr("&OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setMinimumSize(57, 25);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("&Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setMinimumSize(57, 25);

    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(6);
    timeRow->addWidget(timeLabel_);
    timeRow->addWidget(scheduleEdit_, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(3);
    buttonRow->addStretch(1);
    buttonRow->addWidget(okButton_);
    buttonRow->addWidget(cancelButton_);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(0);
    rows->addLayout(timeRow);
    rows->addSpacing(11);
    rows->addWidget(hintLabel_);
    rows->addSpacing(6);
    rows->addWidget(autostartBox_);
    rows->addWidget(refusalLabel_);
    rows->addSpacing(9);
    rows->addLayout(buttonRow);
    setDialogFace(*this, *rows);

    setTabOrder(scheduleEdit_, autostartBox_);
    setTabOrder(autostartBox_, okButton_);
    setTabOrder(okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, [this] {
        bool taken = false;
        guarded(notifier_, [&] { taken = onOkClicked(); });
        if (taken) {
            done(kResultOk);
        }
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

void ScheduleDialog::promptIfEmpty(const std::function<void()>& requestEnd) {
    if (!load_().empty()) {
        return;
    }
    if (showModal() != kResultOk) {
        requestEnd();
    }
}

int ScheduleDialog::showModal() {
    centreOnFirstShow(*this);
    int result = execModalToProgramWindows(*this);
    if (isVisible()) {
        // The loop was ended from outside, by the end of the program: as if cancelled.
        done(kResultCancel);
        result = kResultCancel;
    }
    return result;
}

void ScheduleDialog::cancelForEnd() {
    if (isVisible()) {
        done(kResultCancel);
    }
}

void ScheduleDialog::loadScheduleText() {
    scheduleEdit_->setText(QString::fromStdString(load_()));
    autostartBox_->setChecked(checks_.autostartOn && checks_.autostartOn());
    showRefusal({});
}

bool ScheduleDialog::onOkClicked() {
    const std::string text = scheduleEdit_->text().toStdString();
    const bool autostart = autostartBox_->isChecked();
    if (checks_.refusal) {
        const QString reason = checks_.refusal(text, autostart);
        if (!reason.isEmpty()) {
            showRefusal(reason);
            scheduleEdit_->setFocus();
            return false;
        }
    }
    const bool wasOn = checks_.autostartOn && checks_.autostartOn();
    // Ticked, it follows the new text; unticked, the entry goes.
    if (checks_.setAutostart && (autostart || wasOn)) {
        const QString why = checks_.setAutostart(autostart, text);
        if (!why.isEmpty()) {
            showRefusal(why);
            return false;
        }
    }
    showRefusal({});
    store_(text);
    return true;
}

void ScheduleDialog::showRefusal(const QString& reason) {
    refusalLabel_->setText(reason);
    refusalLabel_->setVisible(!reason.isEmpty());
}

void ScheduleDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window brought back by the window system is not shown anew.
    if (!event->spontaneous()) {
        guarded(notifier_, [this] { loadScheduleText(); });
        activateWindow();
    }
}

void ScheduleDialog::reject() {
    done(kResultCancel);
}

}  // namespace vintalo
