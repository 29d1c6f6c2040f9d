#include "gui/schedule_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <string>

#include "support/blocked_window_probe.h"
#include "support/fakes.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;

class ScheduleDialogTest : public ::testing::Test {
  protected:
    // Shows the dialog modally and lets `answer` act inside its loop.
    int showAndAnswer(const std::function<void()>& answer) {
        QTimer::singleShot(0, &dialog, answer);
        return dialog.showModal();
    }
    void press(QWidget* target, int key) {
        QKeyEvent keyPress(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &keyPress);
        QKeyEvent keyRelease(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &keyRelease);
    }

    std::string schedule = "07:45";
    test::RecordingNotifier notifier;
    ScheduleDialog dialog{[this] { return schedule; },
                          [this](const std::string& text) { schedule = text; }, notifier};
};

TEST_F(ScheduleDialogTest, IsBuiltAsTheScheduleForm) {
    EXPECT_EQ(dialog.windowTitle(), "Vintalo");
    // The design's client area is the least it takes; its fixed frame takes no resizing.
    dialog.ensurePolished();
    dialog.layout()->activate();
    EXPECT_GE(dialog.width(), 257);
    EXPECT_GE(dialog.height(), 121);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.isVisible());

    struct Control {
        QWidget* widget;
        QRect geometry;  // the design's place: its size is the least the control takes
        QString text;
    };
    const Control controls[] = {
        {child<QLabel>(dialog, "timeLabel"), {8, 12, 26, 13}, "&Hora:"},
        {child<QLineEdit>(dialog, "scheduleEdit"), {40, 8, 209, 21}, ""},
        {child<QLabel>(dialog, "hintLabel"),
         {8, 40, 238, 39},
         "Deve inserir a hora no formato hh:mm ou hh:mm:ss\n"
         "Para especificar várias horas deve separá-las por ;\n"
         "Exemplo: 01:15;07:45"},
        {child<QPushButton>(dialog, "okButton"), {132, 88, 57, 25}, "&OK"},
        {child<QPushButton>(dialog, "cancelButton"), {192, 88, 57, 25}, "&Cancelar"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_GE(c.widget->width(), c.geometry.width());
        EXPECT_GE(c.widget->height(), c.geometry.height());
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text(), c.text);
        } else if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.text);
        }
    }
    EXPECT_EQ(child<QLabel>(dialog, "timeLabel")->buddy(),
              child<QLineEdit>(dialog, "scheduleEdit"));  // Alt+H
    EXPECT_EQ(child<QPushButton>(dialog, "okButton")->shortcut(), QKeySequence("Alt+O"));
    EXPECT_EQ(child<QPushButton>(dialog, "cancelButton")->shortcut(), QKeySequence("Alt+C"));
    EXPECT_EQ(child<QCheckBox>(dialog, "autostartBox")->text(), "I&niciar com a sessão");
    EXPECT_FALSE(child<QLabel>(dialog, "refusalLabel")->isVisibleTo(&dialog));
    EXPECT_TRUE(child<QPushButton>(dialog, "okButton")->isDefault());
    EXPECT_FALSE(child<QPushButton>(dialog, "cancelButton")->isDefault());

    // Tab order: the edit box, the autostart box, OK, Cancel, and round again.
    const auto nextTabStop = [](QWidget* widget) {
        do {
            widget = widget->nextInFocusChain();
        } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
        return widget;
    };
    EXPECT_EQ(nextTabStop(child<QLineEdit>(dialog, "scheduleEdit")),
              child<QCheckBox>(dialog, "autostartBox"));
    EXPECT_EQ(nextTabStop(child<QCheckBox>(dialog, "autostartBox")),
              child<QPushButton>(dialog, "okButton"));
    EXPECT_EQ(nextTabStop(child<QPushButton>(dialog, "okButton")),
              child<QPushButton>(dialog, "cancelButton"));
    EXPECT_EQ(nextTabStop(child<QPushButton>(dialog, "cancelButton")),
              child<QLineEdit>(dialog, "scheduleEdit"));
}

TEST_F(ScheduleDialogTest, EachAnswerGivesItsModalResultAndOnlyOkStores) {
    struct Case {
        const char* name;
        std::function<void()> answer;
        int result;
        bool stored;
    };
    const Case cases[] = {
        {"OK button", [this] { child<QPushButton>(dialog, "okButton")->click(); },
         ScheduleDialog::kResultOk, true},
        {"Enter", [this] { press(child<QLineEdit>(dialog, "scheduleEdit"), Qt::Key_Return); },
         ScheduleDialog::kResultOk, true},
        {"Cancel button", [this] { child<QPushButton>(dialog, "cancelButton")->click(); },
         ScheduleDialog::kResultCancel, false},
        {"Esc", [this] { press(child<QLineEdit>(dialog, "scheduleEdit"), Qt::Key_Escape); },
         ScheduleDialog::kResultCancel, false},
        {"close box", [this] { dialog.close(); }, ScheduleDialog::kResultCancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        schedule = "07:45";
        QString shown;
        const int result = showAndAnswer([&] {
            shown = child<QLineEdit>(dialog, "scheduleEdit")->text();
            child<QLineEdit>(dialog, "scheduleEdit")
                ->setText(" 7:5 ;now! ; x");  // stored as typed, blanks and all
            c.answer();
        });
        EXPECT_EQ(shown, "07:45");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(schedule, c.stored ? " 7:5 ;now! ; x" : "07:45");
        EXPECT_FALSE(dialog.isVisible());
    }
}

// "amanha" was taken without a word and nothing was ever scheduled: a text that can never
// come due now keeps the dialog open with the reason, until the user mends it or cancels.
TEST_F(ScheduleDialogTest, ChecksRefuseATextThatCanNeverComeDueAndTheDialogStaysOpen) {
    std::vector<std::pair<std::string, bool>> asked;
    dialog.setChecks({[&](const std::string& text, bool forAutostart) {
                          asked.emplace_back(text, forAutostart);
                          return text == "amanha" ? QStringLiteral("\"amanha\" não se lê como hora")
                                                  : QString();
                      },
                      nullptr, nullptr});
    bool openAfterRefusal = false;
    QString reason;
    const int result = showAndAnswer([&] {
        auto* edit = child<QLineEdit>(dialog, "scheduleEdit");
        edit->setText("amanha");
        press(edit, Qt::Key_Return);
        openAfterRefusal = dialog.isVisible();
        reason = child<QLabel>(dialog, "refusalLabel")->text();
        EXPECT_TRUE(child<QLabel>(dialog, "refusalLabel")->isVisible());
        edit->setText("07:50");
        child<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(reason, "\"amanha\" não se lê como hora");
    EXPECT_EQ(result, ScheduleDialog::kResultOk);
    EXPECT_EQ(schedule, "07:50");
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, bool>>{{"amanha", false}, {"07:50", false}}));

    // Shown again, the reason of the last time is gone; Cancel still leaves at once.
    showAndAnswer([&] {
        EXPECT_FALSE(child<QLabel>(dialog, "refusalLabel")->isVisible());
        child<QLineEdit>(dialog, "scheduleEdit")->setText("amanha");
        child<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_EQ(schedule, "07:50");
}

TEST_F(ScheduleDialogTest, TheAutostartBoxShowsTheSettingAndOkAppliesItWithTheNewText) {
    bool on = false;
    std::vector<std::string> applied;
    QString failure;
    dialog.setChecks(
        {[](const std::string&, bool forAutostart) { return forAutostart ? QString() : QString(); },
         [&] { return on; },
         [&](bool wanted, const std::string& text) {
             applied.push_back((wanted ? "on " : "off ") + text);
             if (failure.isEmpty()) {
                 on = wanted;
             }
             return failure;
         }});
    struct Case {
        const char* name;
        bool onBefore;
        bool tick;  // the box's state at OK
        std::vector<std::string> applied;
        bool onAfter;
    };
    const Case cases[] = {
        {"left off", false, false, {}, false},
        {"ticked", false, true, {"on 08:00"}, true},
        {"kept on: follows the text", true, true, {"on 08:00"}, true},
        {"unticked", true, false, {"off 08:00"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on = c.onBefore;
        applied.clear();
        bool shownTicked = !c.onBefore;
        showAndAnswer([&] {
            shownTicked = child<QCheckBox>(dialog, "autostartBox")->isChecked();
            child<QLineEdit>(dialog, "scheduleEdit")->setText("08:00");
            child<QCheckBox>(dialog, "autostartBox")->setChecked(c.tick);
            child<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(shownTicked, c.onBefore);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(on, c.onAfter);
        EXPECT_EQ(schedule, "08:00");
    }

    // A setting that cannot be written keeps the dialog open with the reason.
    failure = QStringLiteral("cannot write");
    schedule = "07:45";
    bool openAfterFailure = false;
    showAndAnswer([&] {
        child<QCheckBox>(dialog, "autostartBox")->setChecked(true);
        child<QPushButton>(dialog, "okButton")->click();
        openAfterFailure = dialog.isVisible();
        EXPECT_EQ(child<QLabel>(dialog, "refusalLabel")->text(), "cannot write");
        child<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(schedule, "07:45");
}

TEST_F(ScheduleDialogTest, AnyScheduleTextGoesRoundUnchanged) {
    schedule = std::string(40000, '1') + "\xC3\xA1;now";
    const std::string given = schedule;
    showAndAnswer([this] { child<QPushButton>(dialog, "okButton")->click(); });
    EXPECT_EQ(schedule, given);
}

TEST_F(ScheduleDialogTest, OpensCentredOnTheDesktopOnceThenWhereItWasLeft) {
    showAndAnswer([this] {
        const QPoint centre = QGuiApplication::primaryScreen()->virtualGeometry().center();
        // Within what a window frame may add.
        EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 8);
        dialog.move(10, 20);
        child<QPushButton>(dialog, "cancelButton")->click();
    });
    showAndAnswer([this] {
        EXPECT_EQ(dialog.pos(), QPoint(10, 20));
        child<QPushButton>(dialog, "cancelButton")->click();
    });
}

TEST_F(ScheduleDialogTest, OtherWindowsAreDisabledWhileOpenButTheTrayIconWindowIsNotBlocked) {
    QDialog countdown;  // one of the program's windows
    countdown.show();
    QDialog hiddenWindow;

    test::BlockedWindowProbe iconWindow;
    iconWindow.show();

    showAndAnswer([&] {
        EXPECT_FALSE(countdown.isEnabled());
        EXPECT_TRUE(hiddenWindow.isEnabled());
        EXPECT_TRUE(iconWindow.isEnabled());
        hiddenWindow.show();  // shown while the dialog is open: left as it is
        child<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_TRUE(countdown.isEnabled());
    EXPECT_TRUE(hiddenWindow.isEnabled());
    EXPECT_FALSE(iconWindow.blocked);
}

TEST_F(ScheduleDialogTest, StartUpPromptOnlyForAnEmptyScheduleAndAnythingButOkEnds) {
    struct Case {
        const char* name;
        std::string schedule;
        std::function<void()> answer;  // null: no dialog expected
        bool ends;
    };
    const Case cases[] = {
        {"schedule given", "07:45", nullptr, false},
        {"OK with an empty box", "", [this] { child<QPushButton>(dialog, "okButton")->click(); },
         false},
        {"Cancel", "", [this] { child<QPushButton>(dialog, "cancelButton")->click(); }, true},
        {"close box", "", [this] { dialog.close(); }, true},
        {"end of the program", "", [this] { dialog.cancelForEnd(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        schedule = c.schedule;
        bool shown = false;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.isVisible();
            if (c.answer) {
                c.answer();
            }
        });
        int endRequests = 0;
        dialog.promptIfEmpty([&] { ++endRequests; });
        EXPECT_EQ(shown, c.answer != nullptr);
        EXPECT_EQ(endRequests, c.ends ? 1 : 0);
        EXPECT_EQ(schedule, c.schedule);
        EXPECT_FALSE(dialog.isVisible());
        QCoreApplication::processEvents();  // the timer of a case without a dialog
    }
}

TEST_F(ScheduleDialogTest, EndOfTheLoopClosesTheDialogAsIfCancelled) {
    // Opened from the message loop; the end of the program quits every loop.
    int result = -1;
    bool typedTextKept = true;
    QTimer::singleShot(0, &dialog, [&] {
        result = showAndAnswer([this] {
            child<QLineEdit>(dialog, "scheduleEdit")->setText("08:00");
            QCoreApplication::quit();
        });
        typedTextKept = schedule == "07:45";
    });
    QCoreApplication::exec();
    EXPECT_EQ(result, ScheduleDialog::kResultCancel);
    EXPECT_TRUE(typedTextKept);
    EXPECT_FALSE(dialog.isVisible());

    dialog.cancelForEnd();  // a hidden dialog is left alone
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace vintalo
