// File panels: replies, B_CANCEL, the start directory, the real dialog.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/private/PanelDialog.h"
#include "platform/storage/Entry.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"
#include "platform/tracker/FilePanel.h"

using kvarnel_private::PanelDialog;
using kvarnel_testing::ProcessEvents;
using kvarnel_testing::Responder;

namespace {

// Shows file panels and checks the messages they send to a window or, by default, to the
// application. Some tests put a Responder in scope, which answers each panel from a prepared list
// during Show; the others drive the real, non-blocking dialog by hand. Replies are posted, so
// ProcessEvents must run before the recorded list is read. With hiding when done, a choice gives
// two messages, the choice itself and then B_CANCEL as the panel closes, which explains the counts
// expected throughout.
constexpr uint32 kFileOpen = 0x46494C4F;  // 'FILO'
constexpr uint32 kFileSave = 0x46495341;  // 'FISA'

// A copy of the fields a panel may send. Fields missing from the message stay empty, so one type
// serves open, save and cancel replies.
struct Reply {
    uint32 what;
    std::vector<std::string> refs;
    std::string directory;
    std::string name;
};

Reply Read(const BMessage* message) {
    Reply r{message->what, {}, {}, {}};
    entry_ref ref;
    // Refs are read by index until FindRef fails, so a message without any gives an empty list.
    for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
        r.refs.push_back(ref.Path());
    if (message->FindRef("directory", &ref) == B_OK)
        r.directory = ref.Path();
    // FindString hands out a pointer into the message's own data, so the text is copied into the
    // Reply before the message goes away.
    const char* name = nullptr;
    if (message->FindString("name", &name) == B_OK)
        r.name = name;
    return r;
}

// Keeps copies and not the messages, which belong to the looper and are gone once MessageReceived
// returns.
class TargetWindow : public BWindow {
public:
    TargetWindow() : BWindow(BRect(0, 0, 99, 99), "target", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override { replies.push_back(Read(message)); }
    std::vector<Reply> replies;
};

// Stands in for the plain application so that replies from panels without a target can be seen.
class ReplyApp : public BApplication {
public:
    ReplyApp() : BApplication("application/x-vnd.Kvarnel-panel-test") {}
    void MessageReceived(BMessage* message) override { replies.push_back(Read(message)); }
    std::vector<Reply> replies;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kvarnel-panel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/model.asc";
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("Named object\n", f);
        std::fclose(f);
        window = new TargetWindow;
    }
    void TearDown() override {
        window->Lock();
        window->Quit();
        std::remove(file.c_str());
        // rmdir removes only an empty directory. A test that puts more files or folders into dir
        // has to remove them before it ends.
        rmdir(dir.c_str());
    }
    // Makes a single-selection, non-modal panel that hides when done and replies to the fixture's
    // window. The caller deletes it.
    BFilePanel* Panel(file_panel_mode mode, uint32 what) {
        return new BFilePanel(mode, new BMessenger(window), nullptr, 0, false, new BMessage(what),
                              nullptr, false, true);
    }

    // The replies of three panels and two closed without a choice: the open panel chose
    // the model, then one cancel, the save panel named savedName in the folder, then two
    // cancels.
    void ExpectOpenedCancelledSaved(const std::string& savedName) const {
        // Replies 0 and 1 come from the open panel, 2 and 3 from the save panel, 4 from the one
        // closed without a choice. The count is asserted first because the lines below index into
        // the list.
        ASSERT_EQ(window->replies.size(), 5u);
        EXPECT_EQ(window->replies[0].what, kFileOpen);
        EXPECT_EQ(window->replies[0].refs, std::vector<std::string>{file});
        EXPECT_EQ(window->replies[1].what, B_CANCEL);
        EXPECT_EQ(window->replies[2].what, kFileSave);
        EXPECT_EQ(window->replies[2].directory, dir);
        EXPECT_EQ(window->replies[2].name, savedName);
        EXPECT_EQ(window->replies[3].what, B_CANCEL);
        EXPECT_EQ(window->replies[4].what, B_CANCEL);
    }

    // As a member it is constructed before SetUp creates the window and destroyed after TearDown
    // has closed it.
    ReplyApp app;
    std::string dir;
    std::string file;
    TargetWindow* window = nullptr;
};

TEST_F(PanelTest, ResponderChoosesFileNameOrCancel) {
    // Must exist before the panels are shown. Its answers are used up in order, one for each Show,
    // so the three lines below match the three panels further down.
    Responder responder;
    responder.ChooseFiles({file});
    responder.TypeName(dir, "out.txt");
    responder.CancelPanel();
    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->Show();
    EXPECT_FALSE(open->IsShowing());  // hidden when done
    // No start directory is set here: the folder in the reply comes from the prepared answer.
    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->Show();
    BFilePanel* cancelled = Panel(B_OPEN_PANEL, kFileOpen);
    cancelled->Show();
    ProcessEvents();
    ExpectOpenedCancelledSaved("out.txt");
    ASSERT_EQ(responder.Panels().size(), 3u);
    EXPECT_EQ(responder.Panels()[0].mode, B_OPEN_PANEL);
    EXPECT_EQ(responder.Panels()[0].directory, dir);
    EXPECT_EQ(responder.Panels()[1].mode, B_SAVE_PANEL);
    delete open;
    delete save;
    delete cancelled;
}

TEST_F(PanelTest, ShowHideAndDeleteWithoutAChoice) {
    BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
    panel->Hide();  // not showing: nothing to send
    panel->Show();
    EXPECT_TRUE(panel->IsShowing());
    panel->Hide();
    EXPECT_FALSE(panel->IsShowing());
    panel->Show();
    // Deleting a showing panel is not closing it.
    delete panel;
    ProcessEvents();
    // Three steps could have replied and only one did: the first Hide had nothing to close, the
    // second sent B_CANCEL, and the delete sent nothing.
    ASSERT_EQ(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, B_CANCEL);
}

TEST_F(PanelTest, RealDialogIsNonBlockingAndReplies) {
    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->Show();
    // With no Responder in scope Show opens a real dialog and returns while it is still open, so
    // the test can press its buttons itself.
    PanelDialog* dialog = open->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->PanelMode(), PanelDialog::kOpen);
    EXPECT_EQ(dialog->Directory(), dir);
    EXPECT_TRUE(dialog->Select("model.asc"));
    // Enter on an entry both activates it and presses Open: one choice.
    dialog->accept();
    // The dialog must survive the first accept, and the second must send nothing, or the reply
    // count checked at the end would be too high.
    dialog->accept();
    ProcessEvents();
    EXPECT_FALSE(open->IsShowing());

    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->SetPanelDirectory(dir.c_str());
    save->Show();
    save->Dialog()->SetName("new\xe9.txt");  // not UTF-8: kept byte for byte
    save->Dialog()->accept();
    BFilePanel* closed = Panel(B_SAVE_PANEL, kFileSave);
    closed->Show();
    // Closing without a choice sends B_CANCEL alone, the fifth and last reply.
    closed->Dialog()->reject();
    ProcessEvents();

    ExpectOpenedCancelledSaved("new\xe9.txt");
    delete open;
    delete save;
    delete closed;
}

TEST_F(PanelTest, PanelsAndAlertsOpenOverTheirWindowAndGoWithIt) {
    // A window of its own, because the test closes it halfway through while TearDown still needs
    // the fixture's.
    auto* shown = new TargetWindow;
    shown->Show();
    ProcessEvents();
    // As a handler of the window would: with its lock held.
    shown->Lock();
    BFilePanel* panel = new BFilePanel(B_OPEN_PANEL, new BMessenger(shown), nullptr, 0, false,
                                       new BMessage(kFileOpen), nullptr, false, true);
    panel->Show();
    ASSERT_NE(panel->Dialog(), nullptr);
    EXPECT_EQ(panel->Dialog()->parentWidget(), shown->Widget());
    EXPECT_TRUE(panel->Dialog()->isWindow());
    // Go with a null invoker returns at once and leaves the alert open. The alert was not told of
    // any window, yet its parent must turn out to be this one.
    EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay"))->Go(nullptr), B_OK);
    QDialog* about = nullptr;
    // The alert object gives no access to its dialog here, so it is looked up among Qt's top-level
    // widgets by title.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->windowTitle() == "About..." &&
            w->isVisible())
            about = static_cast<QDialog*>(w);
    }
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parentWidget(), shown->Widget());
    shown->Unlock();
    // The window goes first: its panel's dialog and its open alert go with it.
    shown->Lock();
    shown->Quit();
    ProcessEvents();
    // The panel object outlives its dialog. Dialog() has to turn null and not dangle, and the
    // panel is still the test's to delete.
    EXPECT_EQ(panel->Dialog(), nullptr);
    // A closed widget may still be in the list, so only a visible one counts as a leftover.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->windowTitle() == "About..." && w->isVisible());
    delete panel;
}

TEST_F(PanelTest, DefaultsSendToTheApplication) {
    Responder responder;
    responder.ChooseFiles({file, dir});
    responder.TypeName(dir, "x");
    responder.TypeName(dir, "");  // no name: nothing sent, the panel stays open
    BFilePanel open;              // multiple selection allowed by default
    open.Show();
    BFilePanel save(B_SAVE_PANEL);
    save.Show();
    BFilePanel unnamed(B_SAVE_PANEL);
    unnamed.Show();
    EXPECT_TRUE(unnamed.IsShowing());
    ProcessEvents();
    // Two replies each from the open and the save panel, none from the unnamed one. That panel is
    // still showing when it is destroyed at the end of the test, which sends nothing either.
    ASSERT_EQ(app.replies.size(), 4u);
    EXPECT_EQ(app.replies[0].what, B_REFS_RECEIVED);
    EXPECT_EQ(app.replies[0].refs, (std::vector<std::string>{file, dir}));
    EXPECT_EQ(app.replies[1].what, B_CANCEL);
    EXPECT_EQ(app.replies[2].what, B_SAVE_REQUESTED);
    EXPECT_EQ(app.replies[2].name, "x");
    EXPECT_EQ(app.replies[3].what, B_CANCEL);
}

TEST_F(PanelTest, SingleSelectionSendsOneRef) {
    Responder responder;
    responder.ChooseFiles({file, dir});
    BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
    panel->Show();
    ProcessEvents();
    ASSERT_FALSE(window->replies.empty());
    // Two paths were offered but the panel allows one, and the first is kept. The B_CANCEL that
    // follows is not checked.
    EXPECT_EQ(window->replies[0].refs, std::vector<std::string>{file});
    delete panel;
}

}  // namespace

TEST_F(PanelTest, RealDialogOffersTheFiltersAndProposesTheName) {
    const std::vector<std::string> filters = {"Models (*.asc *.ASC)", "All files (*)"};
    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->SetNameFilters(filters);
    open->Show();
    ASSERT_NE(open->Dialog(), nullptr);
    EXPECT_EQ(open->Dialog()->NameFilters(),
              (QStringList{"Models (*.asc *.ASC)", "All files (*)"}));
    // Nobody chose a filter, so the first in the list is the one in effect.
    EXPECT_EQ(open->Dialog()->SelectedNameFilter(), "Models (*.asc *.ASC)");

    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->SetPanelDirectory(dir.c_str());
    save->SetSaveText("model.tumblor");
    save->Show();
    ASSERT_NE(save->Dialog(), nullptr);
    EXPECT_EQ(save->Dialog()->Name(), "model.tumblor");
    EXPECT_TRUE(save->Dialog()->NameFilters().isEmpty());
    // Accepting at once saves under the proposed name.
    save->Dialog()->accept();
    ProcessEvents();
    // At least one, because B_CANCEL follows the save reply and is of no interest here.
    ASSERT_GE(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, kFileSave);
    EXPECT_EQ(window->replies[0].directory, dir);
    EXPECT_EQ(window->replies[0].name, "model.tumblor");
    delete open;
    delete save;
}

// What the dialog lists: folders first, then the files the chosen filter lets
// through, names that are not UTF-8 among them; hidden ones are not listed.
TEST_F(PanelTest, RealDialogListsWhatTheFolderHolds) {
    // A lone 0xE9 byte is not valid UTF-8, so this name cannot pass through a QString and come
    // back unchanged.
    const std::string latin = dir + "/caf\xe9.asc";  // Latin-1, not UTF-8
    const std::vector<std::string> made = {latin, dir + "/B.ASC", dir + "/notes.txt",
                                           dir + "/.hidden.asc"};
    for (const std::string& path : made) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);

    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->SetNameFilters({"Models (*.asc *.ASC)", "All files (*)"});
    open->Show();
    PanelDialog* dialog = open->Dialog();
    ASSERT_NE(dialog, nullptr);
    // Of the files, notes.txt fails the filter and .hidden.asc is left out though it matches. The
    // bad byte is displayed as U+FFFD, written here as its three UTF-8 bytes. model.asc comes from
    // SetUp.
    EXPECT_EQ(
        dialog->ListedNames(),
        (QStringList{"sub/", "B.ASC", QString::fromUtf8("caf\xef\xbf\xbd.asc"), "model.asc"}));
    // Index 1 is "All files (*)". It brings in notes.txt, while the hidden file stays out.
    dialog->SelectNameFilter(1);
    EXPECT_EQ(dialog->ListedNames(),
              (QStringList{"sub/", "B.ASC", QString::fromUtf8("caf\xef\xbf\xbd.asc"), "model.asc",
                           "notes.txt"}));

    // Into a folder and back out; then the name that is not UTF-8, byte for byte.
    dialog->SetName(std::string("sub"));
    // Accepting the name of a folder enters it: the dialog stays open, shows the empty folder and
    // sends no reply.
    dialog->accept();
    EXPECT_EQ(dialog->Directory(), dir + "/sub");
    EXPECT_TRUE(dialog->ListedNames().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    dialog->SetDirectory(dir);
    // Select takes the name's real bytes, not the displayed form with the replacement character.
    ASSERT_TRUE(dialog->Select("caf\xe9.asc"));
    dialog->accept();
    ProcessEvents();
    ASSERT_GE(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, kFileOpen);
    EXPECT_EQ(window->replies[0].refs, std::vector<std::string>{latin});
    delete open;
    // TearDown can remove dir only when it is empty, so the files and the subfolder made here go
    // first.
    for (const std::string& path : made)
        std::remove(path.c_str());
    rmdir((dir + "/sub").c_str());
}

TEST_F(PanelTest, RealDialogChoosesSeveralWhenAllowed) {
    const std::string second = dir + "/second.asc";
    FILE* f = std::fopen(second.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct Case {
        bool multiple;
        // Both cases select model.asc and then second.asc. With several allowed the reply holds
        // both, in that order; otherwise the later selection replaces the earlier one and only
        // second.asc is left.
        std::vector<std::string> refs;
    } cases[] = {{true, {file, second}}, {false, {second}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiple);
        // Drops what the previous round left, its B_CANCEL included, so that index 0 is this
        // round's choice.
        window->replies.clear();
        auto* panel = new BFilePanel(B_OPEN_PANEL, new BMessenger(window), nullptr, 0, c.multiple,
                                     new BMessage(kFileOpen), nullptr, false, true);
        panel->SetPanelDirectory(dir.c_str());
        panel->Show();
        ASSERT_NE(panel->Dialog(), nullptr);
        ASSERT_TRUE(panel->Dialog()->Select("model.asc"));
        // The second argument asks to add to the selection instead of starting a new one. A
        // single-selection panel still accepts the call and returns true.
        ASSERT_TRUE(panel->Dialog()->Select("second.asc", true));
        panel->Dialog()->accept();
        ProcessEvents();
        ASSERT_GE(window->replies.size(), 1u);
        EXPECT_EQ(window->replies[0].what, kFileOpen);
        EXPECT_EQ(window->replies[0].refs, c.refs);
        delete panel;
    }
    std::remove(second.c_str());
}
