// Alerts: answered by the test hook, and through the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Invoker.h"
#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/interface/View.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"
#include "tests/platform/gui/MouseEvents.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::Responder;

namespace {

constexpr uint32 kAnswered = 0x414E5357;  // 'ANSW'

class AnswerWindow : public BWindow {
public:
    AnswerWindow() : BWindow(BRect(0, 0, 99, 99), "answers", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override {
        if (message->what != kAnswered)
            return BWindow::MessageReceived(message);
        const void* data = nullptr;
        ssize_t size = 0;
        if (message->FindData("which", B_INT32_TYPE, &data, &size) == B_OK && size == sizeof(int32))
            which.push_back(*static_cast<const int32*>(data));
    }
    std::vector<int32> which;
};

class AlertTest : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-alert-test"};
};

QDialog* ShownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST_F(AlertTest, ResponderAnswersAndRecords) {
    Responder responder;
    responder.AnswerAlert(0);
    responder.AnswerAlert(2);
    const int32 first =
        (new BAlert("Error", "Couldn't find wireframe data.\nWireframe disabled.", "ok", nullptr,
                    nullptr, B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT))
            ->Go();
    const int32 second = (new BAlert("Pick", "Which?", "a", "b", "c"))->Go();
    const int32 unqueued = (new BAlert("Again", "", "only"))->Go();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(unqueued, 0);
    ASSERT_EQ(responder.Alerts().size(), 3u);
    const auto& seen = responder.Alerts()[0];
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "Couldn't find wireframe data.\nWireframe disabled.");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"ok"});
    EXPECT_EQ(seen.type, B_WARNING_ALERT);
    EXPECT_EQ(seen.spacing, B_OFFSET_SPACING);
    EXPECT_EQ(responder.Alerts()[1].buttons, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(responder.Alerts()[1].spacing, B_EVEN_SPACING);
}

TEST_F(AlertTest, ButtonsStopAtTheFirstMissingOne) {
    BAlert* alert = new BAlert("t", "x", "one", nullptr, "three");
    EXPECT_EQ(alert->CountButtons(), 1);
    EXPECT_STREQ(alert->ButtonLabel(0), "one");
    EXPECT_EQ(alert->ButtonLabel(1), nullptr);
    delete alert;
}

TEST_F(AlertTest, GoWithInvokerReturnsAtOnceAndSendsWhich) {
    auto* window = new AnswerWindow;
    {
        Responder responder;
        responder.AnswerAlert(1);
        auto* invoker = new BInvoker(new BMessage(kAnswered), window);
        EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay", "more"))->Go(invoker), B_OK);
    }
    // The real dialog: Go returns before anyone presses a button.
    auto* invoker = new BInvoker(new BMessage(kAnswered), window);
    EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay"))->Go(invoker), B_OK);
    QDialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "About...");
    dialog->findChild<QPushButton*>()->click();
    ProcessEvents();
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(window->which, (std::vector<int32>{1, 0}));
    // No invoker at all: nothing is sent, and the alert still goes away.
    EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay"))->Go(nullptr), B_OK);
    ASSERT_NE(ShownDialog(), nullptr);
    ShownDialog()->findChild<QPushButton*>()->click();
    ProcessEvents();
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(window->which.size(), 2u);
    // Its close box, as Escape: the alert goes and sends nothing.
    invoker = new BInvoker(new BMessage(kAnswered), window);
    EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay"))->Go(invoker), B_OK);
    ASSERT_NE(ShownDialog(), nullptr);
    ShownDialog()->close();
    ProcessEvents();
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(window->which.size(), 2u);
    window->Lock();
    window->Quit();
}

// A window with a view that counts the clicks it gets.
class ClickedView : public BView {
public:
    ClickedView() : BView(BRect(0, 0, 49, 49), "clicked", B_FOLLOW_NONE, B_WILL_DRAW) {}
    void MouseDown(BPoint) override { clicks++; }
    int clicks = 0;
};

void Click(QWidget* widget) {
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(5, 5));
}

TEST_F(AlertTest, ModalGoReturnsThePressedButton) {
    struct Case {
        const char* name;
        int press;  // button to click, -1 for Escape, -2 for the close box
        int32 expected;
    };
    auto* window = new AnswerWindow;
    auto* view = new ClickedView;
    window->AddChild(view);
    window->Show();
    ProcessEvents();
    for (const Case& c : {Case{"first", 0, 0}, Case{"third", 2, 2}, Case{"escape", -1, -1},
                          Case{"close box", -2, -1}}) {
        SCOPED_TRACE(c.name);
        bool overTheWindow = false;
        int clicksWhileUp = -1;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            overTheWindow = dialog->parentWidget() == window->Widget();
            // The window below takes no clicks meanwhile.
            Click(view->Widget());
            clicksWhileUp = view->clicks;
            if (c.press == -1) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(dialog, &escape);
                return;
            }
            if (c.press == -2) {
                dialog->close();
                return;
            }
            const auto buttons = dialog->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 3);
            buttons[c.press]->click();
        });
        view->clicks = 0;
        EXPECT_EQ((new BAlert("Three", "Choose", "a", "b", "c"))->Go(), c.expected);
        EXPECT_TRUE(overTheWindow);
        EXPECT_EQ(clicksWhileUp, 0);
        ProcessEvents();
        Click(view->Widget());
        EXPECT_EQ(view->clicks, 1) << "after the alert the window takes clicks again";
    }
    window->Lock();
    window->Quit();
}

TEST_F(AlertTest, ACloseRequestWhileUpIsCarriedOutAfter) {
    enum Way { kCloseBox, kCtrlQ };
    for (Way way : {kCloseBox, kCtrlQ}) {
        SCOPED_TRACE(way);
        auto* window = new AnswerWindow;
        window->Show();
        ProcessEvents();
        bool stayedUp = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            if (way == kCloseBox) {
                window->Widget()->close();
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
                QCoreApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog,
                                            &press);
            }
            ProcessEvents();
            stayedUp = app.CountWindows() == 1 && ShownDialog() == dialog;
            dialog->findChild<QPushButton*>()->click();
        });
        window->Lock();
        (new BAlert("Unable to initialize", "Couldn't initialize file.\n", "ok"))->Go();
        window->Unlock();
        EXPECT_TRUE(stayedUp);
        ProcessEvents();
        EXPECT_EQ(app.CountWindows(), 0);
    }
}

TEST_F(AlertTest, ACloseBoxNoMinimiseNoMaximiseAndRoomForTheTitle) {
    const char* const titles[] = {"Unable to initialize", "Error", "About...",
                                  "A title rather longer than the text of its alert"};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        QString shownTitle;
        Qt::WindowFlags flags;
        int width = 0;
        bool fixed = false;
        bool cameBack = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            shownTitle = dialog->windowTitle();
            flags = dialog->windowFlags();
            width = dialog->width();
            fixed = dialog->minimumSize() == dialog->maximumSize();
            // Minimised all the same, by the window manager: it comes back.
            dialog->setWindowState(Qt::WindowMinimized);
            ProcessEvents();
            cameBack = !dialog->isMinimized() && dialog->isVisible();
            dialog->findChild<QPushButton*>()->click();
        });
        (new BAlert(title, "x", "ok"))->Go();
        EXPECT_EQ(shownTitle, title);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(fixed) << "a size of its own, nothing to maximise";
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 64);
        EXPECT_TRUE(cameBack);
    }
}

}  // namespace
