// Every text of every window shows whole: each label and button is at least as large as
// its size hint, inside its window, at the desktop's font and at larger ones, in Portuguese
// and in English. ctest runs these again at 1.25 and 1.5 times scale (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "gui/countdown_host.h"
#include "gui/countdown_window.h"
#include "gui/history_window.h"
#include "gui/schedule_dialog.h"
#include "gui/schedule_refusal.h"
#include "gui/stand_in_window.h"
#include "gui/translation.h"
#include "gui/tray_hint.h"
#include "support/fakes.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;

class IdleHost final : public CountdownHost {
  public:
    void confirmCountdown() override {}
    void cancelCountdown() override {}
    void countdownClosed() override {}
    void requestEnd() override {}
    void beep() override {}
    Notifier& notifier() override { return notifier_; }

  private:
    test::RecordingNotifier notifier_;
};

// The application font for the length of a test, then the one before.
class ApplicationFont {
  public:
    explicit ApplicationFont(double scale) : before_(QApplication::font()) {
        QFont font = before_;
        if (font.pixelSize() > 0) {
            font.setPixelSize(static_cast<int>(font.pixelSize() * scale + 0.5));
        } else {
            font.setPointSizeF(font.pointSizeF() * scale);
        }
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(before_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

  private:
    QFont before_;
};

// The windows' language for the length of a test, then Portuguese again, as the program
// starts by default.
class Language {
  public:
    explicit Language(const char* name) {
        installed_ = installTranslation(QLocale(QString::fromLatin1(name)));
    }
    ~Language() { installTranslation(QLocale(QLocale::Portuguese, QLocale::Portugal)); }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    const QString& installed() const { return installed_; }

  private:
    QString installed_;
};

// Shows `window` as the user sees it and checks every label and button in it.
void expectEveryTextWhole(QWidget& window, QSize designSize) {
    window.show();
    QCoreApplication::processEvents();
    EXPECT_GE(window.width(), designSize.width());
    EXPECT_GE(window.height(), designSize.height());
    int checked = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        // What is not shown has no text to show (a line that appears only when it has
        // something to say, a tab bar's scroll buttons while the tabs fit).
        if ((label == nullptr && qobject_cast<QAbstractButton*>(widget) == nullptr) ||
            !widget->isVisibleTo(&window)) {
            continue;
        }
        ++checked;
        const std::string name =
            widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
        if (label != nullptr && label->wordWrap()) {
            // Wraps to the width it has, and needs the height that takes.
            EXPECT_GE(widget->height(), widget->heightForWidth(widget->width())) << name;
        } else {
            const QSize hint = widget->sizeHint();
            EXPECT_GE(widget->width(), hint.width()) << name;
            EXPECT_GE(widget->height(), hint.height()) << name;
        }
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << name;
    }
    EXPECT_GT(checked, 0);
    window.hide();
}

// The design's arrangement: `first` stands left of `second` on the same row.
void expectSideBySide(const QWidget* first, const QWidget* second) {
    EXPECT_LT(first->geometry().right(), second->geometry().left());
    EXPECT_LE(std::abs(first->geometry().center().y() - second->geometry().center().y()), 1);
}

// `upper` stands above `lower`.
void expectAbove(const QWidget* upper, const QWidget* lower) {
    EXPECT_LT(upper->geometry().bottom(), lower->geometry().top());
}

class WindowFitTest : public ::testing::TestWithParam<std::tuple<double, const char*>> {
  protected:
    WindowFitTest() : font_(std::get<0>(GetParam())), language_(std::get<1>(GetParam())) {}
    void SetUp() override { ASSERT_EQ(language_.installed(), std::get<1>(GetParam())); }
    bool english() const { return language_.installed() == "en"; }

  private:
    ApplicationFont font_;
    Language language_;
};

TEST_P(WindowFitTest, ScheduleDialogShowsEveryTextWholeInTheDesignsArrangement) {
    std::string schedule = "07:45";
    test::RecordingNotifier notifier;
    ScheduleDialog dialog([&] { return schedule; },
                          [&](const std::string& text) { schedule = text; }, notifier);
    EXPECT_EQ(child<QAbstractButton>(dialog, "cancelButton")->text(),
              english() ? "&Cancel" : "&Cancelar");
    expectEveryTextWhole(dialog, {257, 121});
    // The longest reasons OK may give, with the entries they name.
    dialog.show();
    dialog.showRefusal(scheduleRefusal(parseSchedule("amanha!!!!!!!!!!!", RegionalTimeFormat{})));
    expectEveryTextWhole(dialog, {257, 121});
    dialog.showRefusal(scheduleRefusal(parseSchedule("7:45;mais tarde", RegionalTimeFormat{})));
    expectEveryTextWhole(dialog, {257, 121});
    for (const char* text : {"7:45;depois de amanha cedo;ao meio-dia em ponto;as oito;x",
                             "depois de amanha cedo;ao meio-dia em ponto;as oito;x"}) {
        dialog.showRefusal(scheduleRefusal(parseSchedule(text, RegionalTimeFormat{})));
        expectEveryTextWhole(dialog, {257, 121});
    }

    const auto* label = child<QLabel>(dialog, "timeLabel");
    const auto* edit = child<QLineEdit>(dialog, "scheduleEdit");
    const auto* hint = child<QLabel>(dialog, "hintLabel");
    const auto* ok = child<QAbstractButton>(dialog, "okButton");
    const auto* cancel = child<QAbstractButton>(dialog, "cancelButton");
    expectSideBySide(label, edit);
    expectAbove(edit, hint);
    expectAbove(hint, ok);
    expectSideBySide(ok, cancel);
    EXPECT_EQ(label->x(), hint->x());
    EXPECT_EQ(cancel->geometry().right(), edit->geometry().right());  // buttons at the right
}

TEST_P(WindowFitTest, CountdownWindowShowsEveryTextWholeInTheDesignsArrangement) {
    IdleHost host;
    CountdownWindow window(host);
    EXPECT_EQ(child<QAbstractButton>(window, "okButton")->text(),
              english() ? "&Run now" : "&Executar agora");
    window.setRunDescription(QCoreApplication::translate("Application", "Vai executar %1 (%2)")
                                 .arg("vintalo_router.txt",
                                      "telnet 192.168.100.100, http "
                                      "192.168.100.100:8080, \u2026"));
    expectEveryTextWhole(window, {321, 105});

    const auto* caption = child<QLabel>(window, "captionLabel");
    const auto* bar = child<QProgressBar>(window, "progressBar");
    const auto* ok = child<QAbstractButton>(window, "okButton");
    const auto* cancel = child<QAbstractButton>(window, "cancelButton");
    expectAbove(caption, bar);
    expectAbove(bar, ok);
    expectSideBySide(ok, cancel);
    // Caption and buttons centred under the bar.
    EXPECT_LE(std::abs(caption->geometry().center().x() - bar->geometry().center().x()), 1);
    EXPECT_LE(std::abs((ok->geometry().left() + cancel->geometry().right()) / 2 -
                       bar->geometry().center().x()),
              2);
    // The blink hides the caption without moving anything.
    const QRect barBefore = bar->geometry();
    window.show();
    window.showStep(1, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(caption->isHidden());
    EXPECT_EQ(bar->geometry(), barBefore);
    window.hide();
}

TEST_P(WindowFitTest, StandInWindowShowsEveryTextWhole) {
    StandInWindow window(StandInWindow::Commands{});
    EXPECT_EQ(child<QAbstractButton>(window, "historyButton")->text(),
              english() ? "H&istory..." : "H&istórico...");
    RunRecord last;
    last.outcome = RecordedOutcome::HttpFailed;
    last.line = 12;
    last.command = "httppost";
    window.setStatus(trayHint({"01:15;07:45;19:30;*", std::time(nullptr), true, last}));
    expectEveryTextWhole(window, {0, 0});
}

TEST_P(WindowFitTest, HistoryWindowShowsEveryTextWhole) {
    HistoryWindow window([](std::string& error) -> std::optional<StoreRecords> {
        error = "cannot open /home/u/.local/state/vintalo/records.jsonl: Permission denied";
        return std::nullopt;
    });
    window.reload();
    expectEveryTextWhole(window, {0, 0});
    // The outages' tab, empty: its words on where outages come from.
    child<QTabWidget>(window, "historyTabs")->setCurrentIndex(1);
    expectEveryTextWhole(window, {0, 0});
}

// The desktop's font, and a user's larger ones; the texts as written, and in English.
INSTANTIATE_TEST_SUITE_P(Fonts, WindowFitTest,
                         ::testing::Combine(::testing::Values(1.0, 1.5, 2.0),
                                            ::testing::Values("pt", "en")));

}  // namespace
}  // namespace vintalo
