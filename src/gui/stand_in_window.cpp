#include "gui/stand_in_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "gui/window_look.h"

namespace vintalo {

namespace {

QPushButton* commandButton(QWidget& parent, const QString& text, const char* name,
                           const std::function<void()>& command) {
    auto* button = new QPushButton(text, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(57, 25);
    QObject::connect(button, &QPushButton::clicked, &parent, [command] {
        if (command) {
            command();
        }
    });
    return button;
}

}  // namespace

StandInWindow::StandInWindow(Commands commands)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      commands_(std::move(commands)) {
    setObjectName(QStringLiteral("standInWindow"));
    setWindowTitle(QStringLiteral("Vintalo"));

    auto* notice =
        new QLabel(tr("Não foi encontrada uma área de notificação; o ícone do Vintalo\n"
                      "aparece logo que houver uma. Entretanto, estes botões fazem o\n"
                      "mesmo que o menu do ícone, e fechar esta janela termina o programa."),
                   this);
    notice->setObjectName(QStringLiteral("noticeLabel"));

    // The icon's tip, which this window stands in for as well.
    statusLabel_ = new QLabel(QStringLiteral("Vintalo"), this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setTextFormat(Qt::PlainText);

    // The menu's texts, with access keys (Alt+H, Alt+I, Alt+V, Alt+F) for the keyboard.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(3);
    buttonRow->addStretch(1);
    buttonRow->addWidget(
        commandButton(*this, tr("&Hora..."), "scheduleButton", commands_.openScheduleDialog));
    buttonRow->addWidget(
        commandButton(*this, tr("H&istórico..."), "historyButton", commands_.openHistory));
    runNowButton_ = commandButton(*this, tr("&Vintalo agora"), "runNowButton", commands_.runNow);
    buttonRow->addWidget(runNowButton_);
    buttonRow->addWidget(
        commandButton(*this, tr("&Fechar"), "closeButton", commands_.closeProgram));

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(11);
    rows->addWidget(notice);
    rows->addWidget(statusLabel_);
    rows->addLayout(buttonRow);
    setDialogFace(*this, *rows);
}

void StandInWindow::showStandIn() {
    centreOnFirstShow(*this);
    show();
}

void StandInWindow::setStatus(const QString& status) {
    statusLabel_->setText(status);
}

void StandInWindow::setRunNowEnabled(bool enabled) {
    runNowButton_->setEnabled(enabled);
}

void StandInWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (commands_.closeProgram) {
        commands_.closeProgram();
    }
}

}  // namespace vintalo
