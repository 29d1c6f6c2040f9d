#include "gui/schedule_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "common/error_guard.h"
#include "gui/program_modal.h"
#include "gui/window_look.h"

namespace vintalo {

ScheduleDialog::ScheduleDialog(std::string& scheduleText, Notifier& notifier)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      scheduleText_(scheduleText),
      notifier_(notifier) {
    setWindowTitle(QStringLiteral("Vintalo"));
    setDialogFace(*this, 257, 121);

    scheduleEdit_ = new QLineEdit(this);
    scheduleEdit_->setObjectName(QStringLiteral("scheduleEdit"));
    scheduleEdit_->setGeometry(40, 8, 209, 21);
    // Any schedule text fits, so that OK never stores less than was shown.
    scheduleEdit_->setMaxLength(std::numeric_limits<int>::max());

    timeLabel_ = new QLabel(QStringLiteral("&Hora:"), this);
    timeLabel_->setObjectName(QStringLiteral("timeLabel"));
    timeLabel_->setGeometry(8, 12, 26, 13);
    timeLabel_->setBuddy(scheduleEdit_);

    hintLabel_ = new QLabel(QStringLiteral("Deve inserir a hora no formato hh:mm ou hh:mm:ss\n"
                                           "Para especificar várias horas deve separa-las por ;\n"
                                           "Exemplo: 01:15;07:45"),
                            this);
    hintLabel_->setObjectName(QStringLiteral("hintLabel"));
    hintLabel_->setGeometry(8, 40, 238, 39);

    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(132, 88, 57, 25);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(192, 88, 57, 25);

    setTabOrder(scheduleEdit_, okButton_);
    setTabOrder(okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, [this] {
        guarded(notifier_, [this] { onOkClicked(); });
        done(kResultOk);
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

void ScheduleDialog::promptIfEmpty(const std::function<void()>& requestEnd) {
    if (!scheduleText_.empty()) {
        return;
    }
    if (showModal() != kResultOk) {
        requestEnd();
    }
}

int ScheduleDialog::showModal() {
    if (!shownOnce_) {
        shownOnce_ = true;
        centreOnDesktop(*this);
    }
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
    scheduleEdit_->setText(QString::fromStdString(scheduleText_));
}

void ScheduleDialog::onOkClicked() {
    scheduleText_ = scheduleEdit_->text().toStdString();
}

void ScheduleDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window brought back by the window system is not shown anew.
    if (!event->spontaneous()) {
        guarded(notifier_, [this] { loadScheduleText(); });
        activateWindow();
    }
}

void ScheduleDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScheduleDialog::reject() {
    done(kResultCancel);
}

}  // namespace vintalo
