#include "gui/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "support/blocked_window_probe.h"

namespace vintalo {
namespace {

// The open message box, found among the top-level windows.
QMessageBox* openBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

TEST(MessageBoxesTest, BoxesAreModalToTheWindowsButLeaveTheTrayIconUsable) {
    QDialog countdown;
    countdown.show();
    test::BlockedWindowProbe iconWindow;
    iconWindow.show();

    MessageBoxes boxes;
    for (const bool script : {true, false}) {
        QString caption;
        QString text;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = openBox();
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_FALSE(countdown.isEnabled());
            box->button(QMessageBox::Ok)->click();
        });
        if (script) {
            boxes.scriptMessage("Não há ficheiro");
        } else {
            boxes.errorReport("falha");
        }
        // One title for every box of the program.
        EXPECT_EQ(caption, "Vintalo");
        EXPECT_EQ(text, script ? QString::fromUtf8("Não há ficheiro") : "falha");
        EXPECT_TRUE(countdown.isEnabled());
    }
    EXPECT_FALSE(iconWindow.blocked);
}

TEST(MessageBoxesTest, TheBoxSaysTheEnginesTextInTheDesktopsLanguage) {
    MessageBoxes boxes;
    QString text;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    boxes.scriptMessage("Timeout in the command \"esperar\" (line: 7), script aborted.");
    EXPECT_EQ(text, "Timeout no comando \"esperar\" (linha: 7), script abortado.");
}

TEST(MessageBoxesTest, BoxRaisedWhileTheEndIsPendingIsShownAndWaitsForItsAnswer) {
    MessageBoxes boxes;
    bool shown = false;
    bool answeredBeforeTheEnd = false;
    QTimer::singleShot(0, [&] {
        // The end request taken during a run: every event loop is told to stop.
        QCoreApplication::quit();
        QTimer::singleShot(50, [&] {
            if (QMessageBox* box = openBox()) {
                shown = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        boxes.errorReport("Not connected.");
        answeredBeforeTheEnd = shown;
    });
    QCoreApplication::exec();  // and the loop still ends once the box is answered
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answeredBeforeTheEnd);
}

}  // namespace
}  // namespace vintalo
