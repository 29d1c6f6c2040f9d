#include "gui/history_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "records/record_time.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;

QStringList rowOf(const QTableWidget& table, int row) {
    QStringList cells;
    for (int column = 0; column < table.columnCount(); ++column) {
        const QTableWidgetItem* item = table.item(row, column);
        cells << (item != nullptr ? item->text() : QStringLiteral("(none)"));
    }
    return cells;
}

QStringList headersOf(const QTableWidget& table) {
    QStringList headers;
    for (int column = 0; column < table.columnCount(); ++column) {
        headers << table.horizontalHeaderItem(column)->text();
    }
    return headers;
}

class HistoryWindowTest : public ::testing::Test {
  protected:
    HistoryWindowTest() {
        RunRecord completed;
        completed.id = "a";
        completed.startMs = startMs;
        completed.scriptPath = "/s/vintalo_router.txt";
        completed.trigger = "schedule";
        completed.outcome = RecordedOutcome::Completed;
        completed.ended = true;
        completed.durationMs = 12400;
        completed.verification = "recovered after 47 s";
        RunRecord failed = completed;
        failed.id = "b";
        failed.startMs = startMs + 60000;
        failed.trigger = "tray menu";
        failed.outcome = RecordedOutcome::EndedEarly;
        failed.line = 2;
        failed.command = "conectar";
        failed.durationMs = 20000;
        failed.error = "connection to 192.168.1.1:23 failed: " + std::string(300, 'x') + " end";
        failed.verification.clear();
        RunRecord interrupted = completed;
        interrupted.id = "c";
        interrupted.startMs = startMs + 120000;
        interrupted.trigger = "something new";
        interrupted.scriptPath = "/outro/reconectar.txt";
        interrupted.outcome = RecordedOutcome::Interrupted;
        interrupted.ended = false;
        records.runs = {completed, failed, interrupted};

        OutageRecord outage;
        outage.id = "o";
        outage.startMs = startMs;
        outage.state = OutageState::Ended;
        outage.endMs = startMs + 760000;
        outage.probeErrors = {{"tcp://192.168.1.1:80", "timeout"},
                              {"dns://debian.org", "no address"}};
        outage.runs = {{"a", startMs + 60000, false, "watch"},
                       {"b", startMs + 300000, true, "schedule"}};
        outage.cause = "gateway";
        OutageRecord ongoing;
        ongoing.id = "p";
        ongoing.startMs = startMs + 900000;
        ongoing.state = OutageState::Ongoing;
        records.outages = {outage, ongoing};
    }

    std::int64_t startMs = currentEpochMs() - 86400000;
    StoreRecords records;
    std::string failure;
    HistoryWindow window{[this](std::string& error) -> std::optional<StoreRecords> {
        if (!failure.empty()) {
            error = failure;
            return std::nullopt;
        }
        return records;
    }};
};

TEST_F(HistoryWindowTest, ListsTheRunsNewestFirstWithTheWholeErrorOfThePickedOne) {
    window.showHistory();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    auto* table = child<QTableWidget>(window, "runTable");
    // The runs of every script, each with its script in a column of its own.
    EXPECT_EQ(headersOf(*table),
              (QStringList{"Quando", "Origem", "Resultado", "Linha", "Duração", "Script"}));
    ASSERT_EQ(table->rowCount(), 3);
    const auto when = [](std::int64_t ms) { return QString::fromStdString(localDateTime(ms)); };
    EXPECT_EQ(rowOf(*table, 0), (QStringList{when(startMs + 120000), "something new",
                                             "interrompida", "", "", "/outro/reconectar.txt"}));
    EXPECT_EQ(rowOf(*table, 1), (QStringList{when(startMs + 60000), "menu", "falhou",
                                             "2 (conectar)", "20 s", "/s/vintalo_router.txt"}));
    EXPECT_EQ(rowOf(*table, 2), (QStringList{when(startMs), "horário", "concluída", "", "12 s",
                                             "/s/vintalo_router.txt"}));

    auto* detail = child<QPlainTextEdit>(window, "runDetail");
    EXPECT_TRUE(detail->toPlainText().isEmpty());
    table->selectRow(1);
    const QString text = detail->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromStdString(localHourMinute(startMs + 60000)) +
                                " falhou na linha 2 (conectar)\nScript: /s/vintalo_router.txt\n"))
        << text.toStdString();
    // The recorded error in the window's language.
    EXPECT_TRUE(text.endsWith(QString::fromStdString(
        "Erro: a ligação a 192.168.1.1:23 falhou: " + std::string(300, 'x') + " end")))
        << text.toStdString();
    table->selectRow(2);
    EXPECT_TRUE(detail->toPlainText().endsWith("Verificação: recuperada após 47 s"));

    // Read anew, the picked run stays picked where the list moved it.
    RunRecord newer = records.runs[0];
    newer.id = "d";
    newer.startMs = startMs + 200000;
    records.runs.push_back(newer);
    window.reload();
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->currentRow(), 3);
    EXPECT_TRUE(detail->toPlainText().endsWith("Verificação: recuperada após 47 s"));
}

TEST_F(HistoryWindowTest, TheOutagesTabListsEachOutageWithItsRunsAndProbes) {
    window.showHistory();
    auto* tabs = child<QTabWidget>(window, "historyTabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Execuções");
    EXPECT_EQ(tabs->tabText(1), "Quedas");
    auto* table = child<QTableWidget>(window, "outageTable");
    EXPECT_EQ(headersOf(*table), (QStringList{"Início", "Fim", "Duração", "Execuções", "Recuperada",
                                              "Sondas", "Causa", "Resolvida por"}));
    ASSERT_EQ(table->rowCount(), 2);
    const auto when = [](std::int64_t ms) { return QString::fromStdString(localDateTime(ms)); };
    const auto hourMinute = [](std::int64_t ms) {
        return QString::fromStdString(localHourMinute(ms));
    };
    EXPECT_EQ(rowOf(*table, 0), (QStringList{when(startMs + 900000), "em curso", "", "nenhuma",
                                             "não", "", "desconhecida", ""}));
    EXPECT_EQ(rowOf(*table, 1),
              (QStringList{when(startMs), when(startMs + 760000), "12 min 40 s",
                           hourMinute(startMs + 60000) + ", " + hourMinute(startMs + 300000) +
                               " (recuperou)",
                           "sim", "tcp://192.168.1.1:80: timeout; dns://debian.org: no address",
                           "router", "horário"}));
}

TEST_F(HistoryWindowTest, WithoutOutagesTheTabSaysThatTheyComeFromWatchMode) {
    records.outages.clear();
    window.showHistory();
    child<QTabWidget>(window, "historyTabs")->setCurrentIndex(1);
    auto* hint = child<QLabel>(window, "outageHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("--watch")) << hint->text().toStdString();
    EXPECT_FALSE(child<QTableWidget>(window, "outageTable")->isVisible());

    // The first outage takes its place.
    records.outages.push_back(OutageRecord{});
    records.outages.back().id = "o";
    window.reload();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(child<QTableWidget>(window, "outageTable")->rowCount(), 1);
}

TEST_F(HistoryWindowTest, RecordsThatCannotBeReadAreSaidSo) {
    failure = "cannot open records.jsonl: Permission denied";
    window.showHistory();
    auto* problem = child<QLabel>(window, "problemLabel");
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(),
              "Os registos não podem ser lidos: não é possível abrir "
              "records.jsonl: Permissão negada");
    EXPECT_EQ(child<QTableWidget>(window, "runTable")->rowCount(), 0);
    failure.clear();
    window.reload();
    EXPECT_FALSE(problem->isVisible());
    EXPECT_EQ(child<QTableWidget>(window, "runTable")->rowCount(), 3);
}

}  // namespace
}  // namespace vintalo
