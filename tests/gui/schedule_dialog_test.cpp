#include "gui/schedule_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <string>

#include "support/blocked_window_probe.h"
#include "support/fakes.h"

namespace vintalo {
namespace {

class ScheduleDialogTest : public ::testing::Test {
  protected:
    // Shows the dialog modally and lets `answer` act inside its loop.
    int showAndAnswer(const std::function<void()>& answer) {
        QTimer::singleShot(0, &dialog, answer);
        return dialog.ShowModal();
    }
    void press(QWidget* target, int key) {
        QKeyEvent keyPress(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &keyPress);
        QKeyEvent keyRelease(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &keyRelease);
    }

    std::string schedule = "07:45";
    test::RecordingNotifier notifier;
    TForm2 dialog{schedule, notifier};
};

TEST_F(ScheduleDialogTest, IsBuiltAsTheScheduleForm) {
    EXPECT_EQ(dialog.windowTitle(), "Vintalo");
    EXPECT_EQ(dialog.size(), QSize(257, 121));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.isVisible());

    struct Control {
        QWidget* widget;
        QRect geometry;
        QString text;
    };
    const Control controls[] = {
        {dialog.Label1, {8, 12, 26, 13}, "&Hora:"},
        {dialog.Edit1, {40, 8, 209, 21}, ""},
        {dialog.Label2,
         {8, 40, 238, 39},
         "Deve inserir a hora no formato hh:mm ou hh:mm:ss\n"
         "Para especificar várias horas deve separa-las por ;\n"
         "Exemplo: 01:15;07:45"},
        {dialog.Button1, {132, 88, 57, 25}, "&OK"},
        {dialog.Button2, {192, 88, 57, 25}, "&Cancelar"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text(), c.text);
        } else if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.text);
        }
    }
    EXPECT_EQ(dialog.Label1->buddy(), dialog.Edit1);  // Alt+H
    EXPECT_EQ(dialog.Button1->shortcut(), QKeySequence("Alt+O"));
    EXPECT_EQ(dialog.Button2->shortcut(), QKeySequence("Alt+C"));
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_FALSE(dialog.Button2->isDefault());

    // Tab order: the edit box, OK, Cancel, and round again.
    const auto nextTabStop = [](QWidget* widget) {
        do {
            widget = widget->nextInFocusChain();
        } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
        return widget;
    };
    EXPECT_EQ(nextTabStop(dialog.Edit1), dialog.Button1);
    EXPECT_EQ(nextTabStop(dialog.Button1), dialog.Button2);
    EXPECT_EQ(nextTabStop(dialog.Button2), dialog.Edit1);
}

TEST_F(ScheduleDialogTest, EachAnswerGivesItsModalResultAndOnlyOkStores) {
    struct Case {
        const char* name;
        std::function<void()> answer;
        int result;
        bool stored;
    };
    const Case cases[] = {
        {"OK button", [this] { dialog.Button1->click(); }, TForm2::mrOk, true},
        {"Enter", [this] { press(dialog.Edit1, Qt::Key_Return); }, TForm2::mrOk, true},
        {"Cancel button", [this] { dialog.Button2->click(); }, TForm2::mrCancel, false},
        {"close box", [this] { dialog.close(); }, TForm2::mrCancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        schedule = "07:45";
        QString shown;
        const int result = showAndAnswer([&] {
            shown = dialog.Edit1->text();
            dialog.Edit1->setText(" 7:5 ;now! ; x");  // stored as typed, blanks and all
            c.answer();
        });
        EXPECT_EQ(shown, "07:45");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(schedule, c.stored ? " 7:5 ;now! ; x" : "07:45");
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(ScheduleDialogTest, EscDoesNothing) {
    bool openAfterEsc = false;
    const int result = showAndAnswer([&] {
        press(dialog.Edit1, Qt::Key_Escape);
        press(&dialog, Qt::Key_Escape);
        openAfterEsc = dialog.isVisible();
        dialog.Button1->click();
    });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(result, TForm2::mrOk);
}

TEST_F(ScheduleDialogTest, AnyScheduleTextGoesRoundUnchanged) {
    schedule = std::string(40000, '1') + "\xC3\xA1;now";
    const std::string given = schedule;
    showAndAnswer([this] { dialog.Button1->click(); });
    EXPECT_EQ(schedule, given);
}

TEST_F(ScheduleDialogTest, OpensCentredOnTheDesktopOnceThenWhereItWasLeft) {
    showAndAnswer([this] {
        const QPoint centre = QGuiApplication::primaryScreen()->virtualGeometry().center();
        // Within what a window frame may add.
        EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 8);
        dialog.move(10, 20);
        dialog.Button2->click();
    });
    showAndAnswer([this] {
        EXPECT_EQ(dialog.pos(), QPoint(10, 20));
        dialog.Button2->click();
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
        dialog.Button2->click();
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
        {"OK with an empty box", "", [this] { dialog.Button1->click(); }, false},
        {"Cancel", "", [this] { dialog.Button2->click(); }, true},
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
        dialog.FormCreate([&] { ++endRequests; });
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
            dialog.Edit1->setText("08:00");
            QCoreApplication::quit();
        });
        typedTextKept = schedule == "07:45";
    });
    QCoreApplication::exec();
    EXPECT_EQ(result, TForm2::mrCancel);
    EXPECT_TRUE(typedTextKept);
    EXPECT_FALSE(dialog.isVisible());

    dialog.cancelForEnd();  // a hidden dialog is left alone
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace vintalo
