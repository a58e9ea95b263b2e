// The application object: signature, be_app, the window list and quitting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

TEST(AppSignature, InitCheckByTable) {
    struct Case {
        const char* signature;
        status_t expected;
    };
    const Case cases[] = {
        {"application/x-vnd.Kvarnel", B_OK},
        {"Application/x-vnd.Kvarnel", B_OK},
        {"x-vnd.Kvarnel", B_BAD_VALUE},
        {"application/", B_BAD_VALUE},
        {"", B_BAD_VALUE},
        {nullptr, B_BAD_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature ? c.signature : "(null)");
        status_t error = 1;
        BApplication app(c.signature, &error);
        EXPECT_EQ(app.InitCheck(), c.expected);
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(be_app, &app);
    }
    EXPECT_EQ(be_app, nullptr);
}

TEST(AppSignature, SecondApplicationIsRefused) {
    BApplication first("application/x-vnd.First");
    BApplication second("application/x-vnd.Second");
    EXPECT_EQ(second.InitCheck(), B_NOT_ALLOWED);
    EXPECT_EQ(be_app, &first);
}

// Counts its destruction; answers QuitRequested as told.
class QuitWindow : public BWindow {
public:
    QuitWindow(const char* title, bool agree, bool* destroyed, bool postToApp = false)
        : BWindow(BRect(0, 0, 99, 99), title, B_TITLED_WINDOW, 0),
          agree(agree),
          destroyed(destroyed),
          postToApp(postToApp) {}
    ~QuitWindow() override {
        destroyedLocked = IsLocked();
        if (destroyed)
            *destroyed = true;
    }
    bool QuitRequested() override {
        asked++;
        if (postToApp)
            be_app->PostMessage(B_QUIT_REQUESTED);
        return agree;
    }
    bool agree;
    bool* destroyed;
    bool postToApp;
    int asked = 0;
    static inline bool destroyedLocked = false;
};

TEST(App, WindowsInCreationOrderAndGoneAfterQuit) {
    BApplication app("application/x-vnd.Kvarnel-test");
    bool gone1 = false, gone2 = false;
    auto* w1 = new QuitWindow("one", true, &gone1);
    auto* w2 = new QuitWindow("two", true, &gone2);
    EXPECT_EQ(app.CountWindows(), 2);
    EXPECT_EQ(app.WindowAt(0), w1);
    EXPECT_EQ(app.WindowAt(1), w2);
    EXPECT_EQ(app.WindowAt(2), nullptr);
    EXPECT_EQ(app.WindowAt(-1), nullptr);
    w1->Lock();
    w1->Quit();
    EXPECT_TRUE(gone1);
    EXPECT_TRUE(QuitWindow::destroyedLocked);
    EXPECT_EQ(app.CountWindows(), 1);
    EXPECT_EQ(app.WindowAt(0), w2);
}

TEST(App, QuitRequestEndsRunWhenAllWindowsAgree) {
    BApplication app("application/x-vnd.Kvarnel-test");
    bool gone = false;
    auto* window = new QuitWindow("agrees", true, &gone);
    window->Show();
    app.PostMessage(B_QUIT_REQUESTED);
    app.Run();
    EXPECT_TRUE(gone);
    EXPECT_EQ(app.CountWindows(), 0);
}

TEST(App, WindowThatRefusesKeepsRunning) {
    BApplication app("application/x-vnd.Kvarnel-test");
    bool goneA = false, goneB = false;
    auto* refuses = new QuitWindow("refuses", false, &goneA);
    new QuitWindow("agrees", true, &goneB);
    EXPECT_FALSE(app.QuitRequested());
    EXPECT_FALSE(goneA);
    EXPECT_TRUE(goneB);
    EXPECT_EQ(refuses->asked, 1);
    EXPECT_EQ(app.CountWindows(), 1);
    EXPECT_FALSE(refuses->IsLocked());
}

TEST(App, CloseBoxOfMainWindowQuitsTheApplication) {
    // The main window's QuitRequested posts the quit request to the
    // application and agrees, as the program's window does.
    BApplication app("application/x-vnd.Kvarnel-test");
    bool gone = false;
    auto* window = new QuitWindow("main", true, &gone, true);
    window->Show();
    QTimer::singleShot(0, [window] { window->Widget()->close(); });
    app.Run();
    EXPECT_TRUE(gone);
}

TEST(App, CloseBoxRefusedKeepsWindow) {
    BApplication app("application/x-vnd.Kvarnel-test");
    bool gone = false;
    auto* window = new QuitWindow("stays", false, &gone);
    window->Show();
    window->Widget()->close();
    ProcessEvents();
    EXPECT_FALSE(gone);
    EXPECT_EQ(window->asked, 1);
    EXPECT_FALSE(window->IsHidden());
}

TEST(App, QuitFromAnotherThreadEndsRun) {
    BApplication app("application/x-vnd.Kvarnel-test");
    std::thread quitter([&app] { app.PostMessage(B_QUIT_REQUESTED); });
    app.Run();
    quitter.join();
    SUCCEED();
}

TEST(App, QuitBeforeRunMakesRunReturn) {
    BApplication app("application/x-vnd.Kvarnel-test");
    bool gone = false;
    new QuitWindow("left over", true, &gone);
    app.Quit();
    app.Run();
    // Run deletes the windows that are left.
    EXPECT_TRUE(gone);
}

}  // namespace

namespace {

// Every widget draws with the kits' light greys and dark text, whatever the
// desktop's theme would give: no white menu titles on a light grey bar.
TEST(AppLook, OnePaletteForEveryWidget) {
    BApplication app("application/x-vnd.Kvarnel-look-test");
    auto* window = new BWindow(BRect(0, 0, 300, 200), "look", B_TITLED_WINDOW, 0);
    auto* bar = new BMenuBar(BRect(0, 0, 300, 16), "MenuBar");
    bar->AddItem(new BMenu("View"));
    window->AddChild(bar);
    window->Show();
    kvarnel_testing::ProcessEvents();
    QMenuBar* qtBar = window->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(qtBar, nullptr);
    auto* label = new QLabel("alert text");
    auto* dialog = new QFileDialog;
    struct Role {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor color;
    };
    const Role roles[] = {
        {QPalette::Active, QPalette::Window, QColor(216, 216, 216)},
        {QPalette::Active, QPalette::WindowText, Qt::black},
        {QPalette::Active, QPalette::ButtonText, Qt::black},
        {QPalette::Active, QPalette::Text, Qt::black},
        {QPalette::Inactive, QPalette::WindowText, Qt::black},
        {QPalette::Inactive, QPalette::Window, QColor(216, 216, 216)},
        {QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128)},
        {QPalette::Active, QPalette::HighlightedText, Qt::white},
    };
    for (const QWidget* widget :
         {static_cast<const QWidget*>(qtBar), static_cast<const QWidget*>(label),
          static_cast<const QWidget*>(dialog)}) {
        SCOPED_TRACE(widget->metaObject()->className());
        for (const Role& r : roles) {
            EXPECT_EQ(widget->palette().color(r.group, r.role), r.color)
                << "group " << r.group << " role " << r.role;
        }
    }
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    delete dialog;
    delete label;
    window->Lock();
    window->Quit();
}

}  // namespace
