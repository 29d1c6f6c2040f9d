#include "gui/run_words.h"

#include <QCoreApplication>
#include <optional>

#include "common/trigger_kind.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// The translation context of these words.
struct RunWords {
    Q_DECLARE_TR_FUNCTIONS(RunWords)
};

// " na linha 2 (conectar)", or nothing without a line.
QString atLine(const RunRecord& run) {
    if (run.line <= 0) {
        return {};
    }
    if (run.command.empty()) {
        return RunWords::tr(" na linha %1").arg(run.line);
    }
    return RunWords::tr(" na linha %1 (%2)").arg(run.line).arg(QString::fromStdString(run.command));
}

}  // namespace

QString outcomePhrase(const RunRecord& run) {
    switch (run.outcome) {
        case RecordedOutcome::Completed:
            return RunWords::tr("concluída");
        case RecordedOutcome::HttpFailed:
            return RunWords::tr("concluída com falha HTTP") + atLine(run);
        case RecordedOutcome::EndedEarly:
        case RecordedOutcome::Error:
            return RunWords::tr("falhou") + atLine(run);
        case RecordedOutcome::NoScript:
            return RunWords::tr("sem script");
        case RecordedOutcome::CredentialsRefused:
            return RunWords::tr("credenciais recusadas") + atLine(run);
        case RecordedOutcome::Interrupted:
            return RunWords::tr("interrompida");
        case RecordedOutcome::Running:
            return RunWords::tr("em curso");
    }
    return RunWords::tr("falhou");
}

QString runSummaryText(const RunRecord& run) {
    return QString::fromStdString(localHourMinute(run.startMs)) + QLatin1Char(' ') +
           outcomePhrase(run);
}

QString outcomeLabel(RecordedOutcome outcome) {
    switch (outcome) {
        case RecordedOutcome::Completed:
            return RunWords::tr("concluída");
        case RecordedOutcome::HttpFailed:
            return RunWords::tr("falha HTTP");
        case RecordedOutcome::EndedEarly:
            return RunWords::tr("falhou");
        case RecordedOutcome::Error:
            return RunWords::tr("erro");
        case RecordedOutcome::NoScript:
            return RunWords::tr("sem script");
        case RecordedOutcome::CredentialsRefused:
            return RunWords::tr("credenciais recusadas");
        case RecordedOutcome::Interrupted:
            return RunWords::tr("interrompida");
        case RecordedOutcome::Running:
            return RunWords::tr("em curso");
    }
    return RunWords::tr("falhou");
}

QString triggerWord(const std::string& trigger) {
    const std::optional<TriggerKind> kind = triggerKindNamed(trigger);
    if (!kind) {
        return QString::fromStdString(trigger);
    }
    switch (*kind) {
        case TriggerKind::Schedule:
            return RunWords::tr("horário");
        case TriggerKind::Now:
            return RunWords::tr("now");
        case TriggerKind::NowAtOnce:
            return RunWords::tr("now!");
        case TriggerKind::TrayMenu:
            return RunWords::tr("menu");
        case TriggerKind::Countdown:
            return RunWords::tr("contagem");
        case TriggerKind::Watch:
            return RunWords::tr("vigia");
        case TriggerKind::SecondStart:
            return RunWords::tr("segundo arranque");
        case TriggerKind::FollowUp:
            return RunWords::tr("pedida durante a anterior");
    }
    return QString::fromStdString(trigger);
}

QString failureLine(const RunRecord& run) {
    if (run.line <= 0) {
        return {};
    }
    if (run.command.empty()) {
        return QString::number(run.line);
    }
    return QStringLiteral("%1 (%2)").arg(run.line).arg(QString::fromStdString(run.command));
}

QString durationWords(std::int64_t ms) {
    return QString::fromStdString(durationColumnText(ms));
}

}  // namespace vintalo
