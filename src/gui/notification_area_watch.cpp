#include "gui/notification_area_watch.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vintalo {

namespace {

std::unique_ptr<QMessageBox> makeNotice() {
    auto notice = std::make_unique<QMessageBox>(
        QMessageBox::Information, QStringLiteral("Vintalo"),
        QStringLiteral("Não foi encontrada uma área de notificação: o ícone do Vintalo aparece "
                       "logo que houver uma."));
    notice->setInformativeText(QStringLiteral(
        "Entretanto o Vintalo continua à espera e mostra a janela da contagem às horas "
        "marcadas; fechar essa janela termina o programa.\n"
        "Os botões abaixo fazem o mesmo que o menu do ícone."));
    notice->setModal(false);
    return notice;
}

}  // namespace

NotificationAreaWatch::NotificationAreaWatch(std::function<bool()> areaAvailable, Commands commands)
    : areaAvailable_(std::move(areaAvailable)),
      commands_(std::move(commands)),
      notice_(makeNotice()) {
    QPushButton* hora = notice_->addButton(QStringLiteral("Hora..."), QMessageBox::ActionRole);
    QPushButton* agora =
        notice_->addButton(QStringLiteral("Vintalo agora"), QMessageBox::ActionRole);
    QPushButton* fechar = notice_->addButton(QStringLiteral("Fechar"), QMessageBox::ActionRole);
    // OK, Esc and the close box only dismiss the notice.
    QPushButton* ok = notice_->addButton(QMessageBox::Ok);
    notice_->setDefaultButton(ok);
    notice_->setEscapeButton(ok);
    // A command runs once the notice is closed, so that a dialog it opens comes alone.
    connect(notice_.get(), &QMessageBox::finished, this, [this, hora, agora, fechar] {
        const QAbstractButton* clicked = notice_->clickedButton();
        const std::function<void()>* command = clicked == hora     ? &commands_.openScheduleDialog
                                               : clicked == agora  ? &commands_.runNow
                                               : clicked == fechar ? &commands_.closeProgram
                                                                   : nullptr;
        if (command != nullptr && *command) {
            (*command)();
        }
    });
    notice_->show();

    timer_ = new QTimer(this);
    timer_->setInterval(kLookIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { look(); });
    timer_->start();
}

NotificationAreaWatch::~NotificationAreaWatch() = default;

void NotificationAreaWatch::look() {
    if (!watching()) {
        return;
    }
    if (!areaAvailable_()) {
        seenOnce_ = false;
        return;
    }
    if (!seenOnce_) {
        seenOnce_ = true;
        return;
    }
    timer_->stop();
    notice_->close();
    emit areaFound();
}

bool NotificationAreaWatch::watching() const {
    return timer_->isActive();
}

}  // namespace vintalo
