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

TForm2::TForm2(std::string& scheduleText, Notifier& notifier)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      scheduleText_(scheduleText),
      notifier_(notifier) {
    setWindowTitle(QStringLiteral("Vintalo"));
    setDialogFace(*this, 257, 121);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(40, 8, 209, 21);
    // Any schedule text fits, so that OK never stores less than was shown.
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    Label1 = new QLabel(QStringLiteral("&Hora:"), this);
    Label1->setGeometry(8, 12, 26, 13);
    Label1->setBuddy(Edit1);

    Label2 = new QLabel(QStringLiteral("Deve inserir a hora no formato hh:mm ou hh:mm:ss\n"
                                       "Para especificar várias horas deve separa-las por ;\n"
                                       "Exemplo: 01:15;07:45"),
                        this);
    Label2->setGeometry(8, 40, 238, 39);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setGeometry(132, 88, 57, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    Button2->setGeometry(192, 88, 57, 25);

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] {
        guarded(notifier_, [this] { Button1Click(); });
        done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TForm2::FormCreate(const std::function<void()>& requestEnd) {
    if (!scheduleText_.empty()) {
        return;
    }
    if (ShowModal() != mrOk) {
        requestEnd();
    }
}

int TForm2::ShowModal() {
    if (!shownOnce_) {
        shownOnce_ = true;
        centreOnDesktop(*this);
    }
    int result = execModalToProgramWindows(*this);
    if (isVisible()) {
        // The loop was ended from outside, by the end of the program: as if cancelled.
        done(mrCancel);
        result = mrCancel;
    }
    return result;
}

void TForm2::cancelForEnd() {
    if (isVisible()) {
        done(mrCancel);
    }
}

void TForm2::FormShow() {
    Edit1->setText(QString::fromStdString(scheduleText_));
}

void TForm2::Button1Click() {
    scheduleText_ = Edit1->text().toStdString();
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window brought back by the window system is not shown anew.
    if (!event->spontaneous()) {
        guarded(notifier_, [this] { FormShow(); });
        activateWindow();
    }
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::reject() {
    done(mrCancel);
}

}  // namespace vintalo
