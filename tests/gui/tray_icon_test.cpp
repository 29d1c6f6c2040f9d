#include "gui/tray_icon.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/notification_area_watch.h"
#include "gui/schedule_dialog.h"
#include "gui/stand_in_window.h"
#include "gui/tray_badge.h"
#include "gui/tray_hint.h"
#include "gui/tray_image.h"
#include "support/fakes.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;
using test::trayAction;
using test::trayMenu;

class FakeTrayHost final : public TrayHost {
  public:
    ScheduleDialog* scheduleDialog() override {
        calls.push_back("dialog?");
        return dialog;
    }
    void runScript() override {
        calls.push_back("run");
        if (failRun) {
            throw std::runtime_error("falhou");
        }
    }
    void closeMainWindow() override { calls.push_back("close"); }
    void openHistory() override { calls.push_back("history"); }
    Notifier& notifier() override { return recorder; }

    ScheduleDialog* dialog = nullptr;
    std::string schedule = "07:45";
    bool failRun = false;
    std::vector<std::string> calls;
    test::RecordingNotifier recorder;
};

QImage pixels(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool shows(const QSystemTrayIcon* icon, TrayImage image) {
    return pixels(icon->icon()) == pixels(QIcon(trayImagePath(image)));
}

void doubleClick(const TrayIcon& tray) {
    emit tray.systemTrayIcon()->activated(QSystemTrayIcon::DoubleClick);
}

class TrayIconTest : public ::testing::Test {
  protected:
    FakeTrayHost host;
    std::string schedule = "07:45";
    ScheduleDialog dialog{[this] { return schedule; },
                          [this](const std::string& text) { schedule = text; }, host.recorder};
    bool areaAvailable = true;
    TrayIcon tray{host, [this] { return areaAvailable; }};
};

TEST_F(TrayIconTest, IsShownFromTheStartWithItsMenuTheDesignTimeImageAndNoTip) {
    ASSERT_NE(tray.systemTrayIcon(), nullptr);
    EXPECT_TRUE(tray.systemTrayIcon()->isVisible());
    EXPECT_TRUE(shows(tray.systemTrayIcon(), TrayImage::DesignTime));
    EXPECT_TRUE(tray.systemTrayIcon()->toolTip().isEmpty());
    ASSERT_NE(trayMenu(tray), nullptr);
    EXPECT_EQ(trayMenu(tray)->objectName(), "trayMenu");
    EXPECT_TRUE(tray.notificationAreaWatch().areaPresent());
    EXPECT_FALSE(tray.notificationAreaWatch().standIn().isVisible());

    const QList<QAction*> items = trayMenu(tray)->actions();
    const QList<QAction*> named{trayAction(tray, "scheduleAction"),
                                trayAction(tray, "historyAction"),
                                items.value(2),
                                trayAction(tray, "runNowAction"),
                                items.value(4),
                                trayAction(tray, "closeAction")};
    EXPECT_EQ(items, named);
    QStringList texts;
    for (const QAction* item : items) {
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(texts, (QStringList{"Hora...", "Histórico...", "-", "Vintalo agora", "-", "Fechar"}));
    EXPECT_EQ(trayMenu(tray)->defaultAction(), nullptr);
}

TEST_F(TrayIconTest, EachWayInReachesItsCommand) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    const auto activate = [this](QSystemTrayIcon::ActivationReason reason) {
        return [this, reason] { emit tray.systemTrayIcon()->activated(reason); };
    };
    const Case cases[] = {
        {"double-click", activate(QSystemTrayIcon::DoubleClick), {"dialog?"}},
        {"Hora...", [this] { trayAction(tray, "scheduleAction")->trigger(); }, {"dialog?"}},
        {"Histórico...", [this] { trayAction(tray, "historyAction")->trigger(); }, {"history"}},
        {"Vintalo agora", [this] { trayAction(tray, "runNowAction")->trigger(); }, {"run"}},
        {"Fechar", [this] { trayAction(tray, "closeAction")->trigger(); }, {"close"}},
        {"single click", activate(QSystemTrayIcon::Trigger), {}},
        {"middle click", activate(QSystemTrayIcon::MiddleClick), {}},
        {"right button", activate(QSystemTrayIcon::Context), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        c.act();
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(TrayIconTest, DialogOpensModallyOnlyWhenItExistsAndIsHidden) {
    int closings = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++closings; });

    doubleClick(tray);  // before the dialog exists: nothing
    host.dialog = &dialog;

    for (const auto& open : std::vector<std::function<void()>>{
             [this] { doubleClick(tray); },
             [this] { trayAction(tray, "scheduleAction")->trigger(); }}) {
        QString shownText;
        QTimer::singleShot(0, &dialog, [&] {
            shownText = child<QLineEdit>(dialog, "scheduleEdit")->text();
            // Open already: both ways in leave it as it is.
            doubleClick(tray);
            trayAction(tray, "scheduleAction")->trigger();
            EXPECT_TRUE(dialog.isVisible());
            child<QPushButton>(dialog, "cancelButton")->click();
        });
        open();
        EXPECT_EQ(shownText, "07:45");
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(closings, 2);
}

TEST_F(TrayIconTest, ErrorInACommandIsReportedAndTheIconGoesOn) {
    host.failRun = true;
    trayAction(tray, "runNowAction")->trigger();
    EXPECT_EQ(host.recorder.errorReports, (std::vector<std::string>{"falhou"}));
    trayAction(tray, "closeAction")->trigger();
    EXPECT_EQ(host.calls.back(), "close");
}

TEST_F(TrayIconTest, TipIsTheStateAndTheScheduleTextCutToWhatTheNotificationAreaTakes) {
    const std::string aAcute = "\xC3\xA1";         // one character, two bytes
    const std::string clock = "\xF0\x9F\x95\x90";  // one character outside the basic plane
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += text;
        }
        return out;
    };
    // 36 characters before the schedule text leave it 91.
    const std::string head = "Vintalo \xE2\x80\x94 próxima: nenhuma\nHorário: ";
    struct Case {
        std::string schedule;
        std::string tip;  // what reaches the notification area
    };
    const Case cases[] = {
        {"", head},
        {"now!*;banana", head + "now!*;banana"},
        {times("x", 91), head + times("x", 91)},
        {times("x", 92), head + times("x", 91)},
        {times(aAcute, 200), head + times(aAcute, 91)},
        {times(clock, 200), head + times(clock, 91)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule.size());
        tray.refreshTip(TrayStatus{c.schedule});
        EXPECT_EQ(tray.tip(), QString::fromStdString(head + c.schedule));
        EXPECT_EQ(tray.systemTrayIcon()->toolTip(), QString::fromStdString(c.tip));
        EXPECT_LE(tray.systemTrayIcon()->toolTip().toUcs4().size(), kTipLimit);
    }
}

TEST_F(TrayIconTest, TipTellsTheNextDueTimeTheRunUnderWayAndTheLastRun) {
    const std::time_t due = QDateTime(QDate(2026, 12, 16), QTime(7, 45)).toSecsSinceEpoch();
    RunRecord failed;
    failed.startMs = QDateTime(QDate(2026, 12, 16), QTime(3, 0)).toMSecsSinceEpoch();
    failed.outcome = RecordedOutcome::EndedEarly;
    failed.line = 2;
    failed.command = "conectar";
    RunRecord http = failed;
    http.outcome = RecordedOutcome::HttpFailed;
    http.line = 5;
    http.command = "httppost";
    RunRecord completed = failed;
    completed.outcome = RecordedOutcome::Completed;
    const std::string dash = " \xE2\x80\x94 ";
    const struct {
        TrayStatus status;
        std::string firstLine;
    } cases[] = {
        {{"07:45", due}, "Vintalo" + dash + "próxima: 07:45"},
        {{"03:00;07:45", due, false, failed},
         "Vintalo" + dash + "próxima: 07:45" + dash + "última: 03:00 falhou na linha 2 (conectar)"},
        {{"07:45", due, true, completed},
         "Vintalo" + dash + "a executar" + dash + "próxima: 07:45" + dash +
             "última: 03:00 concluída"},
        {{"07:45", due, false, http},
         "Vintalo" + dash + "próxima: 07:45" + dash +
             "última: 03:00 concluída com falha HTTP na linha 5 (httppost)"},
        {{"amanha", std::nullopt}, "Vintalo" + dash + "próxima: nenhuma"},
        {{"07:45", due, true, std::nullopt, std::nullopt, false, "reiniciar"},
         "Vintalo" + dash + "a executar a etapa reiniciar" + dash + "próxima: 07:45"},
        {{"", std::nullopt, false, std::nullopt, "04:10"},
         "Vintalo" + dash + "próxima: nenhuma" + dash +
             "ligação em baixo, nova tentativa às 04:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        tray.refreshTip(c.status);
        EXPECT_EQ(tray.tip(),
                  QString::fromStdString(c.firstLine + "\nHorário: " + c.status.scheduleText));
        EXPECT_EQ(child<QLabel>(tray.notificationAreaWatch().standIn(), "statusLabel")->text(),
                  tray.tip());
    }
}

TEST_F(TrayIconTest, ARunUnderWayDisablesVintaloAgoraAndMarksTheIconAsDoesAFailure) {
    const QImage plain = pixels(tray.systemTrayIcon()->icon());
    QAction* runNow = trayAction(tray, "runNowAction");
    auto* standInRunNow =
        child<QPushButton>(tray.notificationAreaWatch().standIn(), "runNowButton");

    tray.showRunState(true, false);
    EXPECT_EQ(tray.badge(), TrayBadge::Running);
    EXPECT_FALSE(runNow->isEnabled());
    EXPECT_FALSE(standInRunNow->isEnabled());
    const QImage running = pixels(tray.systemTrayIcon()->icon());
    EXPECT_NE(running, plain);
    host.calls.clear();
    tray.runNow();  // a click that was queued before the item went grey
    EXPECT_TRUE(host.calls.empty());

    tray.showRunState(false, true);
    EXPECT_EQ(tray.badge(), TrayBadge::Failed);
    EXPECT_TRUE(runNow->isEnabled());
    EXPECT_TRUE(standInRunNow->isEnabled());
    const QImage failed = pixels(tray.systemTrayIcon()->icon());
    EXPECT_NE(failed, plain);
    EXPECT_NE(failed, running);
    // The mark sits in the lower right corner; the rest of the image is left as it was.
    EXPECT_EQ(failed.copy(0, 0, 8, 8), plain.copy(0, 0, 8, 8));
    int reddish = 0;
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) {
            const QColor colour = failed.pixelColor(x, y);
            reddish += colour.red() > 150 && colour.green() < 90 && colour.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(reddish, 8);

    tray.showRunState(false, false);  // a run that got through: the mark goes
    EXPECT_EQ(tray.badge(), TrayBadge::None);
    EXPECT_EQ(pixels(tray.systemTrayIcon()->icon()), plain);
}

TEST_F(TrayIconTest, TipIsHandedOnOnlyWhenItChanged) {
    tray.refreshTip(TrayStatus{"07:45"});
    tray.systemTrayIcon()->setToolTip("as the notification area has it");
    tray.refreshTip(TrayStatus{"07:45"});
    EXPECT_EQ(tray.systemTrayIcon()->toolTip(), "as the notification area has it");
    tray.refreshTip(TrayStatus{"07:46"});
    EXPECT_EQ(tray.systemTrayIcon()->toolTip(), "Vintalo — próxima: nenhuma\nHorário: 07:46");
}

TEST_F(TrayIconTest, ThirtyTwoBitImageOnlyOnA32BitScreen) {
    struct Case {
        int bitsPerPixel;
        TrayImage image;
    };
    const Case cases[] = {
        {32, TrayImage::Icon32b},
        {24, TrayImage::DesignTime},
        {16, TrayImage::DesignTime},
        {8, TrayImage::DesignTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        TrayIcon fresh(host, [] { return true; });
        fresh.chooseImage(c.bitsPerPixel);
        EXPECT_TRUE(shows(fresh.systemTrayIcon(), c.image));
    }

    // A screen's depth in significant bits, and the bits in which it keeps a pixel.
    const std::pair<int, int> depths[] = {{1, 1},   {4, 4},   {8, 8},   {15, 16},
                                          {16, 16}, {24, 32}, {30, 32}, {32, 32}};
    for (const auto& [depth, bits] : depths) {
        EXPECT_EQ(bitsPerPixel(depth), bits) << depth;
    }
}

TEST(TrayImagesTest, AreOneImageIconFilesOfTheirFormat) {
    struct Case {
        TrayImage image;
        qint64 bytes;
        int bitsPerPixel;
    };
    for (const Case& c :
         {Case{TrayImage::DesignTime, 318, 4}, Case{TrayImage::Icon32b, 1150, 32}}) {
        SCOPED_TRACE(c.bytes);
        QFile file(trayImagePath(c.image));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        EXPECT_EQ(data.size(), c.bytes);
        ASSERT_GE(data.size(), 22);
        EXPECT_EQ(data.mid(0, 6), QByteArray("\0\0\1\0\1\0", 6));  // an icon with one image
        EXPECT_EQ(data.at(6), 16);                                 // 16 x 16
        EXPECT_EQ(data.at(7), 16);
        EXPECT_EQ(data.at(12), c.bitsPerPixel);

        const QImage image(trayImagePath(c.image));
        ASSERT_EQ(image.size(), QSize(16, 16));
        std::set<int> alphas;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                alphas.insert(qAlpha(image.pixel(x, y)));
            }
        }
        // Both let the background through; only the 32-bit image has soft edges.
        EXPECT_TRUE(alphas.count(0) == 1 && alphas.count(255) == 1);
        EXPECT_EQ(alphas.size() > 2, c.image == TrayImage::Icon32b);
    }
}

class NoNotificationAreaTest : public ::testing::Test {
  protected:
    NotificationAreaWatch& watch() const { return tray.notificationAreaWatch(); }
    StandInWindow& standIn() const { return watch().standIn(); }
    QPushButton* button(const char* name) const { return child<QPushButton>(standIn(), name); }

    FakeTrayHost host;
    bool areaAvailable = false;
    TrayIcon tray{host, [this] { return areaAvailable; }};
};

TEST_F(NoNotificationAreaTest, WindowOffersTheMenuCommandsAndTheIconWaitsToBeShown) {
    EXPECT_TRUE(tray.systemTrayIcon()->isVisible());
    EXPECT_FALSE(watch().areaPresent());
    ASSERT_TRUE(standIn().isVisible());
    EXPECT_FALSE(standIn().isModal());
    EXPECT_EQ(qobject_cast<QDialog*>(&standIn()), nullptr);  // never disabled by a dialog
    EXPECT_EQ(standIn().windowTitle(), "Vintalo");
    QStringList buttons;
    for (const QPushButton* b : standIn().findChildren<QPushButton*>()) {
        buttons << b->text().remove('&');
    }
    EXPECT_EQ(buttons, (QStringList{"Hora...", "Histórico...", "Vintalo agora", "Fechar"}));

    watch().look();
    EXPECT_TRUE(standIn().isVisible());
}

TEST_F(NoNotificationAreaTest, CommandsLeaveTheWindowOnTheScreen) {
    host.dialog = new ScheduleDialog([this] { return host.schedule; },
                                     [this](const std::string& text) { host.schedule = text; },
                                     host.recorder);
    const std::unique_ptr<ScheduleDialog> dialog(host.dialog);
    struct Case {
        const char* button;
        std::function<void()> inside;  // acts inside the command's dialog, if any
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"scheduleButton",
         [&] { child<QPushButton>(*dialog, "cancelButton")->click(); },
         {"dialog?"}},
        {"historyButton", nullptr, {"history"}},
        {"runNowButton", nullptr, {"run"}},
        {"closeButton", nullptr, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        host.calls.clear();
        bool windowUsableMeanwhile = false;
        if (c.inside) {
            QTimer::singleShot(0, [&] {
                windowUsableMeanwhile = standIn().isEnabled() && dialog->isVisible();
                c.inside();
            });
        }
        button(c.button)->click();
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_TRUE(standIn().isVisible());  // "Fechar" ends the program, not the window
        EXPECT_EQ(windowUsableMeanwhile, c.inside != nullptr);
    }

    // Its close box is "Fechar"; the window stays until the program goes.
    host.calls.clear();
    EXPECT_FALSE(standIn().close());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(standIn().isVisible());

    host.failRun = true;
    button("runNowButton")->click();
    EXPECT_EQ(host.recorder.errorReports, (std::vector<std::string>{"falhou"}));
    EXPECT_TRUE(standIn().isVisible());
}

TEST_F(NoNotificationAreaTest, AreaSeenOnTwoLooksInARowTakesTheWindowsPlaceAndItsLossGivesItBack) {
    tray.chooseImage(32);
    tray.showRunState(false, true);
    tray.refreshTip(TrayStatus{"07:45"});
    const QSystemTrayIcon* before = tray.systemTrayIcon();
    const QMenu* menuBefore = trayMenu(tray);

    for (const bool available : {true, false, true}) {  // a sighting that does not last
        areaAvailable = available;
        watch().look();
    }
    EXPECT_FALSE(watch().areaPresent());
    EXPECT_TRUE(standIn().isVisible());
    watch().look();
    EXPECT_TRUE(watch().areaPresent());
    EXPECT_FALSE(standIn().isVisible());

    // The toolkit has not placed the icon here, so a fresh one is made, just like the old.
    const QSystemTrayIcon* icon = tray.systemTrayIcon();
    EXPECT_NE(icon, before);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(tray.badge(), TrayBadge::Failed);  // the fresh icon keeps its mark
    EXPECT_EQ(pixels(icon->icon()),
              pixels(badgedIcon(QIcon(trayImagePath(TrayImage::Icon32b)), TrayBadge::Failed)));
    EXPECT_EQ(icon->toolTip(), "Vintalo — próxima: nenhuma\nHorário: 07:45");
    EXPECT_EQ(icon->contextMenu(), menuBefore);
    host.calls.clear();
    doubleClick(tray);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dialog?"}));

    // The panel goes away (and does not merely restart): the window comes back.
    for (const bool available : {false, true, false}) {
        areaAvailable = available;
        watch().look();
    }
    EXPECT_FALSE(standIn().isVisible());
    watch().look();
    EXPECT_FALSE(watch().areaPresent());
    EXPECT_TRUE(standIn().isVisible());
}

}  // namespace
}  // namespace vintalo
