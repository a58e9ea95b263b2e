// Alerts: answered by the test hook, and through the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Invoker.h"
#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"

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
    window->Lock();
    window->Quit();
}

TEST_F(AlertTest, ModalGoReturnsThePressedButton) {
    struct Case {
        const char* name;
        int press;  // button to click, or -1 for Escape
        int32 expected;
    };
    for (const Case& c : {Case{"first", 0, 0}, Case{"third", 2, 2}, Case{"escape", -1, -1}}) {
        SCOPED_TRACE(c.name);
        bool wasModal = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            wasModal = dialog->isModal();
            if (c.press < 0) {
                dialog->reject();
                return;
            }
            const auto buttons = dialog->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 3);
            buttons[c.press]->click();
        });
        EXPECT_EQ((new BAlert("Three", "Choose", "a", "b", "c"))->Go(), c.expected);
        EXPECT_TRUE(wasModal);
        ProcessEvents();
    }
}

}  // namespace
