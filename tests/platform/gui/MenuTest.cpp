// Menus: building the bar, finding items, marks that only SetMarked changes,
// enabled state, items posting to their window (or their target), Ctrl+letter
// shortcuts, and the bar keeping its frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/ControlDefs.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"

// Qt's own entry for synthetic key presses (what its test library uses): it runs
// the key through the shortcut map as a real key press would.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autorep, ushort count);

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::RecordingWindow;

namespace {

// Builds a three-menu bar in a recording window before each test and checks the kit's menu objects
// against the Qt widgets and actions behind them. Tests change or trigger items, then compare the
// kit's own state, the Qt action's state and the message codes the window recorded. Posted
// messages, and changes made from another thread, reach their destination through the event loop,
// so ProcessEvents has to run before those results are read. The codes must differ from one
// another, because FindItem and the recorded lists tell items apart by them.
constexpr uint32 MENU_LOAD = 0x4D4E4C4F;
constexpr uint32 MENU_SAVE = 0x4D4E5341;
constexpr uint32 MENU_QUIT = 0x4D4E5155;
constexpr uint32 MENU_MOVE = 0x4D4E4D4F;
constexpr uint32 MENU_FADE = 0x4D4E434F;
constexpr uint32 MENU_ABOUT = 0x4D4E4142;

// The raw pointers below do not own anything: once SetUp is done the window holds the bar, the bar
// its menus and the menus their items. A test that takes something out of that tree must delete it
// itself.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new RecordingWindow(BRect(100, 100, 810, 430), "Menus");
        // The frame is as wide as the window (810 - 100 = 710), and the follow flags keep it so on
        // a resize. The last argument turns off resizing to fit, so the height of 16 stays as
        // given.
        bar = new BMenuBar(BRect(0, 0, 710, 16), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                           B_ITEMS_IN_ROW, false);
        file = new BMenu("File", B_ITEMS_IN_COLUMN);
        view = new BMenu("View", B_ITEMS_IN_COLUMN);
        help = new BMenu("Help", B_ITEMS_IN_COLUMN);
        load = new BMenuItem("Load", new BMessage(MENU_LOAD), 'L');
        save = new BMenuItem("Save", new BMessage(MENU_SAVE), 'S');
        move = new BMenuItem("Move object", new BMessage(MENU_MOVE), 'M');
        fade = new BMenuItem("Fade colors", new BMessage(MENU_FADE), 'F');
        // Tests rely on this starting state: Save must stay silent until it is enabled, and Fade
        // colors carries the only mark.
        save->SetEnabled(false);
        fade->SetMarked(true);
        file->AddItem(load);
        file->AddItem(save);
        file->AddItem(new BSeparatorItem());
        file->AddItem(new BMenuItem("Quit", new BMessage(MENU_QUIT), 'Q'));
        view->AddItem(move);
        view->AddItem(fade);
        help->AddItem(new BMenuItem("About", new BMessage(MENU_ABOUT), 'A'));
        bar->AddItem(file);
        bar->AddItem(view);
        bar->AddItem(help);
        window->AddChild(bar);
    }
    void TearDown() override {
        // Quit expects the caller to hold the window's lock, and it destroys the window along with
        // its views. So no delete follows, and the pointer must not be used afterwards.
        window->Lock();
        window->Quit();
    }
    // Shortcut tests need this first, since Qt matches shortcuts against the active window. The
    // window is shown and its events handled before it is made active; the second ProcessEvents
    // lets the activation itself take effect.
    void ShowActive() {
        window->Show();
        ProcessEvents();
        QApplication::setActiveWindow(window->Widget()->window());
        ProcessEvents();
    }
    void PressCtrl(int key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
        // The native handle exists only once the window has been created on screen, so ShowActive
        // has to come first. The assertion below leaves only this helper, not the calling test.
        QWindow* handle = window->Widget()->window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        const Qt::KeyboardModifiers mods = Qt::ControlModifier | extra;
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, mods, QString(), false, 1);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, key, mods, QString(), false, 1);
        ProcessEvents();
    }

    // Constructed before SetUp runs and destroyed after TearDown, so the application exists for as
    // long as any window or widget of a test does.
    BApplication app{"application/x-vnd.Kvarnel-menu-test"};
    RecordingWindow* window = nullptr;
    BMenuBar* bar = nullptr;
    BMenu* file = nullptr;
    BMenu* view = nullptr;
    BMenu* help = nullptr;
    BMenuItem* load = nullptr;
    BMenuItem* save = nullptr;
    BMenuItem* move = nullptr;
    BMenuItem* fade = nullptr;
};

TEST_F(MenuTest, StructureAndLookup) {
    ASSERT_EQ(bar->CountItems(), 3);
    const char* const menus[] = {"File", "View", "Help"};
    for (int32 i = 0; i < 3; i++) {
        ASSERT_NE(bar->ItemAt(i), nullptr);
        EXPECT_STREQ(bar->ItemAt(i)->Label(), menus[i]);
        ASSERT_NE(bar->ItemAt(i)->Submenu(), nullptr);
        // The bar wraps each menu added to it in an item of its own, so the way down is Submenu
        // and the way back up is Supermenu.
        EXPECT_EQ(bar->ItemAt(i)->Submenu()->Supermenu(), bar);
    }
    // An index past the end or below zero gives null.
    EXPECT_EQ(bar->ItemAt(3), nullptr);
    EXPECT_EQ(bar->ItemAt(-1), nullptr);
    ASSERT_EQ(file->CountItems(), 4);
    EXPECT_EQ(file->ItemAt(0), load);
    EXPECT_EQ(file->ItemAt(1), save);
    // A separator takes an index like any other item, which puts Quit at 3 and not at 2.
    EXPECT_NE(dynamic_cast<BSeparatorItem*>(file->ItemAt(2)), nullptr);
    EXPECT_STREQ(file->ItemAt(3)->Label(), "Quit");
    EXPECT_EQ(load->Menu(), file);
    EXPECT_EQ(file->IndexOf(save), 1);

    // Lookups reach into the submenus.
    EXPECT_EQ(bar->FindItem("Fade colors"), fade);
    EXPECT_EQ(bar->FindItem(MENU_SAVE), save);
    // The search only goes down: Move object sits in the neighbouring View menu, so asking File
    // for its code finds nothing.
    EXPECT_EQ(file->FindItem(MENU_MOVE), nullptr);
    EXPECT_EQ(bar->FindItem("Nothing"), nullptr);
    EXPECT_EQ(bar->FindItem(static_cast<const char*>(nullptr)), nullptr);

    // What Qt shows matches: the bar's three menus, the File menu with its separator.
    auto* qbar = qobject_cast<QMenuBar*>(bar->ItemWidget());
    ASSERT_NE(qbar, nullptr);
    ASSERT_EQ(qbar->actions().size(), 3);
    EXPECT_EQ(qbar->actions()[1]->text(), QStringLiteral("View"));
    auto* qfile = qobject_cast<QMenu*>(file->ItemWidget());
    ASSERT_NE(qfile, nullptr);
    ASSERT_EQ(qfile->actions().size(), 4);
    EXPECT_TRUE(qfile->actions()[2]->isSeparator());
    // The item and the Qt menu share one QAction, which is why other tests can trigger Action() in
    // place of a click.
    EXPECT_EQ(qfile->actions()[0], load->Action());

    // An item already in a menu cannot go into a second one.
    EXPECT_FALSE(help->AddItem(load));
    EXPECT_FALSE(help->AddItem(file));
    // The cast picks one overload, as AddItem takes both items and menus and a bare nullptr would
    // be ambiguous. Null is refused.
    EXPECT_FALSE(help->AddItem(static_cast<BMenuItem*>(nullptr)));

    // Inserting at an index, and taking an item out, which is the caller's again.
    auto* reset = new BMenuItem("Reset", new BMessage(0x4D4E5245), 'R');
    EXPECT_TRUE(view->AddItem(reset, 1));
    EXPECT_EQ(view->ItemAt(1), reset);
    // The new item lands between Move object and Fade colors, and the Qt menu must show the same
    // order.
    EXPECT_EQ(qobject_cast<QMenu*>(view->ItemWidget())->actions()[1], reset->Action());
    EXPECT_EQ(view->RemoveItem(1), reset);
    EXPECT_EQ(reset->Menu(), nullptr);
    EXPECT_EQ(view->CountItems(), 2);
    EXPECT_EQ(qobject_cast<QMenu*>(view->ItemWidget())->actions().size(), 2);
    delete reset;

    // An item deleted while in its menu leaves it.
    auto* extra = new BMenuItem("Extra", nullptr);
    help->AddItem(extra);
    delete extra;
    EXPECT_EQ(help->CountItems(), 1);
}

TEST_F(MenuTest, ItemsPostTheirMessageToTheWindow) {
    ShowActive();
    load->Action()->trigger();
    fade->Action()->trigger();
    // The fixture keeps no pointer to About, so it is looked up by label.
    bar->FindItem("About")->Action()->trigger();
    ProcessEvents();
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{MENU_LOAD, MENU_FADE, MENU_ABOUT}));
    EXPECT_TRUE(window->AllLocked());

    // A disabled item posts nothing; enabled again it does.
    window->received.clear();
    // Save has been disabled since SetUp, and Qt ignores trigger on a disabled action.
    save->Action()->trigger();
    ProcessEvents();
    EXPECT_TRUE(window->received.empty());
    save->SetEnabled(true);
    EXPECT_TRUE(save->IsEnabled());
    save->Action()->trigger();
    ProcessEvents();
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{MENU_SAVE}));

    // With a target of its own the item posts there instead.
    auto* other = new RecordingWindow(BRect(100, 100, 810, 430), "Menus");
    // Cleared first, so that an empty list afterwards shows that nothing went to the item's former
    // destination.
    window->received.clear();
    load->SetTarget(other);
    load->Action()->trigger();
    ProcessEvents();
    EXPECT_TRUE(window->received.empty());
    EXPECT_EQ(other->Whats(), (std::vector<uint32>{MENU_LOAD}));
    // This window is not the fixture's, so TearDown will not close it.
    other->Lock();
    other->Quit();
}

TEST_F(MenuTest, ChoosingAnItemLeavesItsMarkToTheHandler) {
    EXPECT_TRUE(fade->IsMarked());
    EXPECT_FALSE(move->IsMarked());
    EXPECT_TRUE(fade->Action()->isChecked());
    EXPECT_FALSE(move->Action()->isChecked());

    ShowActive();
    // Triggering a checkable QAction flips its check. If that flip were left in place, the state
    // would be wrong after the first round and right again after the second, so it is checked
    // inside the loop.
    for (int round = 0; round < 2; round++) {
        fade->Action()->trigger();
        move->Action()->trigger();
        EXPECT_TRUE(fade->IsMarked());
        EXPECT_TRUE(fade->Action()->isChecked()) << "Qt's own toggle is undone";
        EXPECT_FALSE(move->IsMarked());
        EXPECT_FALSE(move->Action()->isChecked());
    }
    // The handler's way: flip the mark.
    fade->SetMarked(!fade->IsMarked());
    move->SetMarked(!move->IsMarked());
    EXPECT_FALSE(fade->IsMarked());
    EXPECT_FALSE(fade->Action()->isChecked());
    EXPECT_TRUE(move->IsMarked());
    EXPECT_TRUE(move->Action()->isChecked());
    // No events were handled during the rounds, so the four messages arrive now, in the order they
    // were triggered. The two SetMarked calls add none.
    ProcessEvents();
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{MENU_FADE, MENU_MOVE, MENU_FADE, MENU_MOVE}));
}

TEST_F(MenuTest, AThreadHoldingTheLockChangesItems) {
    ShowActive();
    std::thread other([this] {
        window->Lock();
        fade->SetMarked(false);
        move->SetMarked(true);
        load->SetEnabled(false);
        load->SetLabel("Open");
        window->Unlock();
    });
    // The main thread blocks here without running its event loop. Item setters called from another
    // thread must therefore not wait for the main thread, or both would hang.
    other.join();
    // The kit's state is there at once; Qt's follows on the main thread.
    EXPECT_FALSE(fade->IsMarked());
    EXPECT_TRUE(move->IsMarked());
    EXPECT_FALSE(load->IsEnabled());
    EXPECT_STREQ(load->Label(), "Open");
    ProcessEvents();
    EXPECT_FALSE(fade->Action()->isChecked());
    EXPECT_TRUE(move->Action()->isChecked());
    EXPECT_FALSE(load->Action()->isEnabled());
    EXPECT_EQ(load->Action()->text(), QStringLiteral("Open"));
    // Load is disabled by now, so its shortcut posts nothing. The list being empty also shows that
    // changing marks, label and enabled state sent no message.
    PressCtrl(Qt::Key_L);
    EXPECT_TRUE(window->received.empty());
}

TEST_F(MenuTest, ShortcutsAreCtrlAndTheLetter) {
    struct Case {
        char shortcut;
        // Modifiers in addition to Ctrl, which comes with any shortcut and is not listed here.
        uint32 modifiers;
        QKeySequence expected;
    };
    const Case cases[] = {
        {'L', 0, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {'l', 0, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {'S', B_SHIFT_KEY, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {'Q', B_OPTION_KEY, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q)},
        {'1', 0, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {0, 0, QKeySequence()},
        {' ', 0, QKeySequence()},
    };
    for (const Case& c : cases) {
        // The item belongs to no menu and has no message, yet its action already carries the
        // shortcut.
        BMenuItem item("Item", nullptr, c.shortcut, c.modifiers);
        EXPECT_EQ(item.Action()->shortcut(), c.expected) << "shortcut " << int(c.shortcut);
        // Starts nonzero to show that Shortcut writes the value even when there is no shortcut: it
        // must then become 0.
        uint32 modifiers = 99;
        // The character comes back as it was given: 'l' stays 'l', although it yields the same key
        // sequence as 'L'.
        EXPECT_EQ(item.Shortcut(&modifiers), c.shortcut);
        // 'S' with B_SHIFT_KEY reports B_SHIFT_KEY | B_COMMAND_KEY. The space reports
        // B_COMMAND_KEY although Qt gets no key sequence for it, since only character 0 counts as
        // no shortcut here.
        EXPECT_EQ(modifiers, c.shortcut ? (c.modifiers | B_COMMAND_KEY) : 0u);
    }
}

TEST_F(MenuTest, PressingTheShortcutPostsTheMessage) {
    ShowActive();
    PressCtrl(Qt::Key_L);
    PressCtrl(Qt::Key_F);
    PressCtrl(Qt::Key_S);                     // Save is disabled
    PressCtrl(Qt::Key_L, Qt::ShiftModifier);  // not the shortcut
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{MENU_LOAD, MENU_FADE}));
    EXPECT_TRUE(window->AllLocked());
    EXPECT_TRUE(fade->IsMarked()) << "the shortcut does not flip the mark either";
    save->SetEnabled(true);
    PressCtrl(Qt::Key_S);
    // The list was not cleared, so the two earlier messages are still in front of this one.
    EXPECT_EQ(window->received.back().what, MENU_SAVE);
}

TEST_F(MenuTest, BarKeepsItsFrameAndFillsIt) {
    ShowActive();
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 710, 16));
    QWidget* qbar = bar->ItemWidget();
    // A BRect includes its right and bottom edges, so a frame from 0 to 710 by 0 to 16 covers 711
    // by 17 pixels.
    EXPECT_EQ(qbar->geometry(), QRect(0, 0, 711, 17));
    // Every menu title fits in the 17 pixels.
    for (QAction* action : qbar->actions()) {
        const QRect r = static_cast<QMenuBar*>(qbar)->actionGeometry(action);
        EXPECT_FALSE(r.isEmpty());
        // QRect::bottom() is the last row inside the rectangle, so 16 is the limit for a bar 17
        // pixels high.
        EXPECT_LE(r.bottom(), 16) << action->text().toStdString();
        EXPECT_GE(r.top(), 0);
    }
    // The bar follows its window's width.
    window->ResizeTo(910, 330);
    ProcessEvents();
    // The window grew from 710 to 910 wide, and the bar's right edge moved by the same 200. Its
    // height is tied to the top only and stays 16.
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 910, 16));
    EXPECT_EQ(qbar->geometry(), QRect(0, 0, 911, 17));
}

TEST_F(MenuTest, ResizeToFitTakesTheBarsOwnHeight) {
    // A frame height of 1 is far too low for a menu title, so the height checked below can only
    // come from the bar. Resizing to fit is the default when the last argument is left out.
    auto* fitted = new BMenuBar(BRect(0, 100, 300, 101), "fitted");
    fitted->AddItem(new BMenu("Edit"));
    window->AddChild(fitted);
    const int natural = fitted->ItemWidget()->sizeHint().height();
    // Frame heights count one less than pixels: a size hint of 22 pixels would give a frame height
    // of 21. The width of 300 is left alone.
    EXPECT_EQ(fitted->Frame().Height(), natural - 1);
    EXPECT_EQ(fitted->Frame().Width(), 300);
}

TEST_F(MenuTest, DetachedBarCanBeDeletedLater) {
    ShowActive();
    // Once removed, the bar is no longer destroyed by the window's Quit, so the test has to delete
    // it.
    EXPECT_TRUE(bar->RemoveSelf());
    EXPECT_EQ(bar->Window(), nullptr);
    // Detached, the items have no window to post to.
    EXPECT_EQ(load->Invoke(), B_BAD_VALUE);
    delete bar;  // menus, items and Qt objects go with it
    // The other menu and item pointers of the fixture dangle from here on. TearDown uses only the
    // window.
    bar = nullptr;
    ProcessEvents();
}

}  // namespace
