#include "gui/history_window.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

#include "gui/engine_wording.h"
#include "gui/outage_timeline_view.h"
#include "gui/run_words.h"
#include "gui/window_look.h"
#include "records/outage_timeline.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// The days the outages' tab draws, today included.
constexpr int kTimelineDays = 7;

QTableWidget* makeTable(QWidget& parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), &parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

void setRow(QTableWidget& table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // The whole text on hover, where a column is too narrow for it.
        item->setToolTip(cells[column]);
        table.setItem(row, column, item);
    }
}

QString text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

QString when(std::int64_t ms) {
    return text(localDateTime(ms));
}

}  // namespace

HistoryWindow::HistoryWindow(Reader read)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      read_(std::move(read)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr("Vintalo — Histórico"));
    setModal(false);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("historyTabs"));

    auto* runPage = new QWidget(tabs_);
    runTable_ = makeTable(
        *runPage, "runTable",
        {tr("Quando"), tr("Origem"), tr("Resultado"), tr("Linha"), tr("Duração"), tr("Script")});
    runDetail_ = new QPlainTextEdit(runPage);
    runDetail_->setObjectName(QStringLiteral("runDetail"));
    runDetail_->setReadOnly(true);
    runDetail_->setPlaceholderText(tr("Escolha uma execução para ver o texto do erro."));
    runDetail_->setMaximumHeight(runDetail_->fontMetrics().lineSpacing() * 6);
    auto* runRows = new QVBoxLayout(runPage);
    runRows->addWidget(runTable_, 1);
    runRows->addWidget(runDetail_);
    tabs_->addTab(runPage, tr("Execuções"));

    auto* outagePage = new QWidget(tabs_);
    outageTable_ = makeTable(*outagePage, "outageTable",
                             {tr("Início"), tr("Fim"), tr("Duração"), tr("Execuções"),
                              tr("Recuperada"), tr("Sondas"), tr("Causa"), tr("Resolvida por")});
    outageHint_ = new QLabel(tr("Nenhuma queda registada. As quedas vêm do modo de vigia: "
                                "iniciado com --watch, o programa verifica a ligação com sondas "
                                "e regista aqui cada queda, com as execuções feitas durante ela."),
                             outagePage);
    outageHint_->setObjectName(QStringLiteral("outageHint"));
    outageHint_->setWordWrap(true);
    timelineView_ = new OutageTimelineView(outagePage);
    auto* outageRows = new QVBoxLayout(outagePage);
    outageRows->addWidget(outageHint_, 0, Qt::AlignTop);
    outageRows->addWidget(timelineView_);
    outageRows->addWidget(outageTable_, 1);
    tabs_->addTab(outagePage, tr("Quedas"));

    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setWordWrap(true);
    problemLabel_->hide();

    closeButton_ = new QPushButton(tr("&Fechar"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(problemLabel_, 1);
    // Keeps the button at the right, at its own width, while there is no problem to tell.
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton_);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(tabs_, 1);
    rows->addLayout(buttonRow);
    resize(640, 420);

    connect(runTable_, &QTableWidget::itemSelectionChanged, this, [this] { showRunDetail(); });
}

void HistoryWindow::showHistory() {
    reload();
    centreOnFirstShow(*this);
    show();
    raise();
    activateWindow();
}

void HistoryWindow::reload() {
    std::string error;
    std::optional<StoreRecords> records = read_ ? read_(error) : StoreRecords{};
    problemLabel_->setVisible(!records.has_value());
    if (!records) {
        problemLabel_->setText(
            tr("Os registos não podem ser lidos: %1").arg(desktopWording(error)));
        records = StoreRecords{};
    }
    fillRuns(records->runs);
    fillOutages(records->outages);
}

void HistoryWindow::fillRuns(const std::vector<RunRecord>& runs) {
    const int picked = runTable_->currentRow();
    const std::string pickedId =
        picked >= 0 && picked < static_cast<int>(runs_.size()) ? runs_[picked].id : std::string();
    runs_.assign(runs.rbegin(), runs.rend());
    runTable_->clearSelection();
    runTable_->setRowCount(static_cast<int>(runs_.size()));
    int pickAgain = -1;
    for (int row = 0; row < static_cast<int>(runs_.size()); ++row) {
        const RunRecord& run = runs_[row];
        setRow(*runTable_, row,
               {when(run.startMs), triggerWord(run.trigger), outcomeLabel(run.outcome),
                failureLine(run), run.ended ? durationWords(run.durationMs) : QString(),
                text(run.scriptPath)});
        if (!pickedId.empty() && run.id == pickedId) {
            pickAgain = row;
        }
    }
    runTable_->resizeColumnsToContents();
    if (pickAgain >= 0) {
        runTable_->selectRow(pickAgain);
    }
    showRunDetail();
}

void HistoryWindow::showRunDetail() {
    const int row = runTable_->currentRow();
    if (row < 0 || row >= static_cast<int>(runs_.size()) || runTable_->selectedItems().isEmpty()) {
        runDetail_->clear();
        return;
    }
    const RunRecord& run = runs_[row];
    QStringList lines;
    lines << runSummaryText(run);
    lines << tr("Script: %1").arg(text(run.scriptPath));
    if (!run.error.empty()) {
        lines << tr("Erro: %1").arg(desktopWording(run.error));
    }
    if (!run.verification.empty()) {
        lines << tr("Verificação: %1").arg(desktopWording(run.verification));
    }
    runDetail_->setPlainText(lines.join(QLatin1Char('\n')));
}

QString HistoryWindow::causeLabel(const std::string& cause) {
    if (cause == "link") {
        return tr("ligação local");
    }
    if (cause == "gateway") {
        return tr("router");
    }
    if (cause == "dns") {
        return tr("DNS");
    }
    if (cause == "portal") {
        return tr("portal cativo");
    }
    if (cause == "internet") {
        return tr("internet");
    }
    return cause.empty() ? tr("desconhecida") : text(cause);
}

void HistoryWindow::fillOutages(const std::vector<OutageRecord>& outages) {
    outageHint_->setVisible(outages.empty());
    outageTable_->setVisible(!outages.empty());
    timelineView_->setVisible(!outages.empty());
    const std::int64_t now = currentEpochMs();
    timelineView_->setTimeline(
        buildOutageTimeline(outages, lastDaysStart(now, kTimelineDays), now));
    outageTable_->setRowCount(static_cast<int>(outages.size()));
    int row = 0;
    // Newest first, as the runs.
    for (auto outage = outages.rbegin(); outage != outages.rend(); ++outage, ++row) {
        QString end;
        switch (outage->state) {
            case OutageState::Ended:
                end = when(outage->endMs);
                break;
            case OutageState::Ongoing:
                end = tr("em curso");
                break;
            case OutageState::UnknownEnd:
                end = tr("fim desconhecido");
                break;
        }
        QStringList runTimes;
        for (const OutageRun& run : outage->runs) {
            runTimes << (text(localHourMinute(run.startMs)) +
                         (run.step.empty() ? QString() : QStringLiteral(" ") + text(run.step)) +
                         (run.recovered ? tr(" (recuperou)") : QString()));
        }
        QStringList probes;
        for (const ProbeError& probe : outage->probeErrors) {
            probes << text(probe.probe) + QStringLiteral(": ") + desktopWording(probe.error);
        }
        const std::string fixedBy = outage->fixedBy();
        // The step that fixed it, with what ran it: "etapa reiniciar (vigia)".
        const auto fixer = std::find_if(outage->runs.begin(), outage->runs.end(),
                                        [](const OutageRun& run) { return run.recovered; });
        const bool byStep = fixer != outage->runs.end() && !fixer->step.empty();
        setRow(
            *outageTable_, row,
            {when(outage->startMs), end,
             outage->state == OutageState::Ended ? durationWords(outage->durationMs()) : QString(),
             runTimes.isEmpty() ? tr("nenhuma") : runTimes.join(QStringLiteral(", ")),
             outage->recoveredByRun() ? tr("sim") : tr("não"), probes.join(QStringLiteral("; ")),
             causeLabel(outage->cause),
             byStep
                 ? tr("etapa %1 (%2)")
                       .arg(text(fixer->step), fixer->trigger.empty() ? tr("uma execução")
                                                                      : triggerWord(fixer->trigger))
             : fixedBy == "run" ? tr("uma execução")
             : fixedBy.empty()  ? QString()
                                : triggerWord(fixedBy)});
    }
    outageTable_->resizeColumnsToContents();
}

}  // namespace vintalo
