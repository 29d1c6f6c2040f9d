#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/store_contents.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vintalo {

class OutageTimelineView;

// "Histórico...": the run records in a window of their own. The tab "Execuções" lists the
// last runs of every script, newest first (when, trigger, outcome, line, duration,
// script), with the whole error text of the run picked below; the tab "Quedas" draws the
// outages of the last days as a timeline (OutageTimelineView) above the list of the
// outages the probes saw, or, with none, says where outages come from (watch mode). It is no
// modal dialog: the program goes on meanwhile, and the list follows each run.
class HistoryWindow final : public QDialog {
    Q_OBJECT

  public:
    // Reads the records; nothing, with the reason in `error`, when they cannot be read.
    using Reader = std::function<std::optional<StoreRecords>(std::string& error)>;

    explicit HistoryWindow(Reader read);

    // Reads the records anew and shows the window in front, centred the first time.
    void showHistory();
    // Reads the records anew, keeping the run picked when it is still there.
    void reload();

  private:
    void fillRuns(const std::vector<RunRecord>& runs);
    void fillOutages(const std::vector<OutageRecord>& outages);
    // The outage's cause as the ledger words it, in the window's language.
    static QString causeLabel(const std::string& cause);
    void showRunDetail();

    Reader read_;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* runTable_ = nullptr;
    QPlainTextEdit* runDetail_ = nullptr;
    QTableWidget* outageTable_ = nullptr;
    OutageTimelineView* timelineView_ = nullptr;
    // Instead of an empty table.
    QLabel* outageHint_ = nullptr;
    QLabel* problemLabel_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // The rows of the run table, newest first.
    std::vector<RunRecord> runs_;
};

}  // namespace vintalo
