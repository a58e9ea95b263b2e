// File panels: replies, B_CANCEL, the start directory, the real dialog (Qt's
// own here, as on every offscreen platform).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/storage/Entry.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"
#include "platform/tracker/FilePanel.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::Responder;
using kvarnel_testing::TypeIntoPanel;

namespace {

// Drives file panels from setup to reply and checks which messages arrive, in what order and with
// what content. A panel is answered either by a Responder holding queued answers or, without such
// answers, through Qt's dialog, into which TypeIntoPanel types. The panel's messages go to a
// TargetWindow, or to ReplyApp when no target is given, and both turn each message into a Reply.
// Messages are delivered by ProcessEvents, so replies are read only after it has run. PanelTest
// gives each test a scratch folder with one file in it and keeps the dialog's settings there too.
constexpr uint32 kFileOpen = 0x46494C4F;  // 'FILO'
constexpr uint32 kFileSave = 0x46495341;  // 'FISA'

// A copy of what the tests compare, so that it can be kept after the handler has returned. A field
// the message lacks stays empty, which makes a missing name and an empty one look alike.
struct Reply {
    uint32 what;
    std::vector<std::string> refs;
    std::string directory;
    std::string name;
};

Reply Read(const BMessage* message) {
    Reply r{message->what, {}, {}, {}};
    entry_ref ref;
    // Refs are numbered from 0, and the first index that is not found ends the loop; a message
    // without refs, such as B_CANCEL, leaves the list empty.
    for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
        r.refs.push_back(ref.Path());
    if (message->FindRef("directory", &ref) == B_OK)
        r.directory = ref.Path();
    // FindString only lends a pointer, so the text is copied into the reply at once.
    const char* name = nullptr;
    if (message->FindString("name", &name) == B_OK)
        r.name = name;
    return r;
}

// Answers the next message box a dialog shows inside its own loop, as a
// person would, noting its text ("" when none came up).
void AnswerNextMessageBox(QMessageBox::StandardButton button, std::string* text) {
    // Cleared here and not in the timer, so that the text of an earlier box cannot pass for a new
    // one when none comes up.
    text->clear();
    // The box blocks its caller in a loop of its own, so the answer has to be scheduled before the
    // action that brings it up. The timer then fires inside that loop. The string must outlive the
    // timer: callers run the event loop before it goes out of scope.
    QTimer::singleShot(0, [button, text] {
        // Null when no modal widget is up or when it is something other than a message box; then
        // nothing is clicked and the text stays empty.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        *text = box->text().toStdString();
        // Comes after the text is copied, because the click ends the box. The button asked for has
        // to be one the box really has, otherwise button() gives null.
        box->button(button)->click();
    });
}

// Finds the field by the object name Qt's own dialog gives it, so it works for that dialog only.
// The text in brackets keeps a missing field apart from an empty one in a failure's output.
std::string FileNameField(QFileDialog* dialog) {
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    return field != nullptr ? field->text().toStdString() : "(no field)";
}

// Makes an empty file, or empties one that is there. A failed ASSERT leaves only this helper; the
// calling test is marked as failed but goes on.
void Touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

class TargetWindow : public BWindow {
public:
    TargetWindow() : BWindow(BRect(0, 0, 99, 99), "target", B_TITLED_WINDOW, 0) {}
    // Records every message that reaches it and passes none to the base class, so the tests can
    // count replies exactly and find them in the order of arrival.
    void MessageReceived(BMessage* message) override { replies.push_back(Read(message)); }
    std::vector<Reply> replies;
};

// Both the application object a window needs and the receiver for panels that were given no
// target.
class ReplyApp : public BApplication {
public:
    ReplyApp() : BApplication("application/x-vnd.Kvarnel-panel-test") {}
    void MessageReceived(BMessage* message) override { replies.push_back(Read(message)); }
    std::vector<Reply> replies;
};

// The members shared by all tests: the scratch folder, the file in it and the window that receives
// replies. Panels are made by the tests and have to be deleted by them.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be a writable array, since mkdtemp puts the real name in place of the X's.
        char pattern[] = "/tmp/kvarnel-panel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/model.asc";
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("Named object\n", f);
        std::fclose(f);
        // Qt's own dialog keeps its state in the user's settings: not the tester's.
        const char* settings = getenv("XDG_CONFIG_HOME");
        // Unset and set to "" are different states, so the flag is kept beside the text and
        // TearDown can restore either one.
        hadSettings = settings != nullptr;
        savedSettings = hadSettings ? settings : "";
        // Has to be done before a test opens its first dialog. The folder lies inside the scratch
        // folder and is removed with it.
        setenv("XDG_CONFIG_HOME", (dir + "/settings").c_str(), 1);
        window = new TargetWindow;
    }
    void TearDown() override {
        // The window goes first, while the settings folder and the scratch folder are still in
        // place.
        window->Lock();
        window->Quit();
        if (hadSettings)
            setenv("XDG_CONFIG_HOME", savedSettings.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    // Makes a panel that replies to the window, allows one selection, is not modal and hides when
    // done. The caller owns it and deletes it. Tests that need several selections or another
    // target call the constructor themselves.
    BFilePanel* Panel(file_panel_mode mode, uint32 what) {
        return new BFilePanel(mode, new BMessenger(window), nullptr, 0, false, new BMessage(what),
                              nullptr, false, true);
    }

    // The replies of three panels and two closed without a choice: the open panel chose
    // the model, then one cancel, the save panel named savedName in the folder, then two
    // cancels.
    void ExpectOpenedCancelledSaved(const std::string& savedName) const {
        // A finished panel sends its own message and then, as it hides, a B_CANCEL; a panel closed
        // without a choice sends only the B_CANCEL. Two finished and one closed give 2 + 2 + 1 =
        // 5. The ASSERT keeps the indexes below within the list.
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

    // Declared first, so it is constructed before the other members and destroyed last; the window
    // made in SetUp and quit in TearDown lives entirely within its life.
    ReplyApp app;
    std::string dir;
    std::string file;
    // A plain pointer: the window is ended by Quit in TearDown and not by a delete.
    TargetWindow* window = nullptr;
    bool hadSettings = false;
    std::string savedSettings;
};

TEST_F(PanelTest, ResponderChoosesFileNameOrCancel) {
    // Answers are queued and each Show takes the next one, so they have to stand in the order in
    // which the panels are shown: open, save, cancelled.
    Responder responder;
    responder.ChooseFiles({file});
    responder.TypeName(dir, "out.txt");
    responder.CancelPanel();
    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->Show();
    EXPECT_FALSE(open->IsShowing());  // hidden when done
    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    // No start folder is set; the folder in the reply comes from the queued answer.
    save->Show();
    BFilePanel* cancelled = Panel(B_OPEN_PANEL, kFileOpen);
    cancelled->Show();
    ProcessEvents();
    ExpectOpenedCancelledSaved("out.txt");
    // The responder notes each panel it answered, in order of showing. Only the first had a start
    // folder set by the test, so only that folder is compared.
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
    // The one step here that sends a reply: hiding a panel that is showing counts as closing it.
    panel->Hide();
    EXPECT_FALSE(panel->IsShowing());
    panel->Show();
    // Deleting a showing panel is not closing it.
    delete panel;
    ProcessEvents();
    // Of the two Hides and the delete, only the Hide of the showing panel may have sent anything.
    // Another B_CANCEL would mean that one of the other two did.
    ASSERT_EQ(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, B_CANCEL);
}

TEST_F(PanelTest, RealDialogIsNonBlockingAndReplies) {
    BFilePanel* open = Panel(B_OPEN_PANEL, kFileOpen);
    open->SetPanelDirectory(dir.c_str());
    open->Show();
    // No Responder is in this test, so Show opened a real dialog that can be inspected.
    QFileDialog* dialog = open->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so Show returned at once and the test itself can type into the dialog.
    EXPECT_FALSE(dialog->isModal());
    // The helpers look for widgets inside the dialog, and a native dialog would have none to find.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir);
    ASSERT_TRUE(TypeIntoPanel(*open, "model.asc"));
    ProcessEvents();
    EXPECT_FALSE(open->IsShowing());

    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->SetPanelDirectory(dir.c_str());
    save->Show();
    EXPECT_EQ(save->Dialog()->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_TRUE(TypeIntoPanel(*save, "new.txt"));
    BFilePanel* closed = Panel(B_SAVE_PANEL, kFileSave);
    closed->Show();
    // Closes the dialog as its Cancel button would, which has to give a B_CANCEL and nothing else.
    closed->Dialog()->reject();
    ProcessEvents();

    // The same five replies as with the responder: the receiver cannot tell a queued answer from a
    // typed one.
    ExpectOpenedCancelledSaved("new.txt");
    delete open;
    delete save;
    delete closed;
}

TEST_F(PanelTest, PanelsAndAlertsOpenOverTheirWindowAndGoWithIt) {
    // A window of its own, because this test ends it halfway; the fixture's window has to last
    // until TearDown.
    auto* shown = new TargetWindow;
    shown->Show();
    ProcessEvents();
    // As a handler of the window would: with its lock held.
    shown->Lock();
    BFilePanel* panel = new BFilePanel(B_OPEN_PANEL, new BMessenger(shown), nullptr, 0, false,
                                       new BMessage(kFileOpen), nullptr, false, true);
    panel->Show();
    ASSERT_NE(panel->Dialog(), nullptr);
    // With the window's widget as parent, the dialog stays above that window and is destroyed with
    // it, while isWindow shows it is still a separate top-level window and not drawn inside its
    // parent.
    EXPECT_EQ(panel->Dialog()->parentWidget(), shown->Widget());
    EXPECT_TRUE(panel->Dialog()->isWindow());
    // Go with a null invoker returns without waiting for an answer, so the alert is still open on
    // the lines below.
    EXPECT_EQ((new BAlert("About...", "Kvarnel", "mkay"))->Go(nullptr), B_OK);
    // Nothing kept a pointer to the alert, so it is looked up by title among the application's
    // top-level widgets.
    QDialog* about = nullptr;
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
    // The panel object outlives its dialog and reports null instead of a dangling pointer. It
    // still has to be deleted by its owner.
    EXPECT_EQ(panel->Dialog(), nullptr);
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
    // Given neither a target nor a message, so it replies to the application with
    // B_SAVE_REQUESTED, as the open panel does with B_REFS_RECEIVED.
    save.Show();
    BFilePanel unnamed(B_SAVE_PANEL);
    unnamed.Show();
    EXPECT_TRUE(unnamed.IsShowing());
    ProcessEvents();
    // Two from the open panel and two from the save panel, each a message followed by its
    // B_CANCEL. The unnamed panel adds none, since it is still showing.
    ASSERT_EQ(app.replies.size(), 4u);
    EXPECT_EQ(app.replies[0].what, B_REFS_RECEIVED);
    // Both choices travel as refs in a single message and keep their order.
    EXPECT_EQ(app.replies[0].refs, (std::vector<std::string>{file, dir}));
    EXPECT_EQ(app.replies[1].what, B_CANCEL);
    EXPECT_EQ(app.replies[2].what, B_SAVE_REQUESTED);
    EXPECT_EQ(app.replies[2].name, "x");
    EXPECT_EQ(app.replies[3].what, B_CANCEL);
}

TEST_F(PanelTest, SingleSelectionSendsOneRef) {
    Responder responder;
    // More answers than the panel allows: only the first may reach the window.
    responder.ChooseFiles({file, dir});
    BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
    panel->Show();
    ProcessEvents();
    ASSERT_FALSE(window->replies.empty());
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
    // The filters have to arrive unchanged and in the order given; the first is the one selected
    // at the start.
    EXPECT_EQ(open->Dialog()->nameFilters(),
              (QStringList{"Models (*.asc *.ASC)", "All files (*)"}));
    EXPECT_EQ(open->Dialog()->selectedNameFilter(), "Models (*.asc *.ASC)");

    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->SetPanelDirectory(dir.c_str());
    // Set before Show, so the name is already in the field when the dialog appears.
    save->SetSaveText("model.tumblor");
    save->Show();
    ASSERT_NE(save->Dialog(), nullptr);
    EXPECT_EQ(FileNameField(save->Dialog()), "model.tumblor");
    // Enter at once saves under the proposed name.
    ASSERT_TRUE(TypeIntoPanel(*save, FileNameField(save->Dialog())));
    ProcessEvents();
    // At least one and not exactly one, because the B_CANCEL of the hiding panel follows the save
    // message.
    ASSERT_GE(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, kFileSave);
    EXPECT_EQ(window->replies[0].directory, dir);
    EXPECT_EQ(window->replies[0].name, "model.tumblor");
    delete open;
    delete save;
}

// What a person types into the open panel's name field, started in a folder
// below the scratch folder, and what Enter then does.
TEST_F(PanelTest, RealDialogTakesWhatIsTyped) {
    // The panel starts in this folder, so the relative names in the table have something below it
    // ("deeper") and above it ("..") to lead to.
    const std::string sub = dir + "/sub";
    const std::string home = dir + "/home";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((sub + "/deeper").c_str(), 0755), 0);
    Touch(sub + "/inner.asc");
    Touch(sub + "/deeper/deep.asc");
    Touch(home + "/mine.asc");
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    // "~" is taken from HOME, so it points into the scratch folder before any panel is shown.
    setenv("HOME", home.c_str(), 1);

    // A row gives either loaded or folder. A file ends the panel with a reply; a folder only moves
    // the dialog there; a name that is not found leaves it where it was, with a message.
    struct Case {
        const char* typed;
        std::string loaded;  // "": nothing chosen, the panel stays open
        std::string folder;  // where it then shows
        bool notFound;       // it said so
    } cases[] = {
        {"inner.asc", sub + "/inner.asc", "", false},
        {"deeper/deep.asc", sub + "/deeper/deep.asc", "", false},  // from the panel's folder
        {"../model.asc", file, "", false},
        {"~/mine.asc", home + "/mine.asc", "", false},
        {"", file, "", false},  // replaced below by the full path
        {"deeper", "", sub + "/deeper", false},
        {"..", "", dir, false},
        {"~", "", home, false},
        {"missing.asc", "", sub, true},
    };
    // The full path is known only at run time. The index 4 counts rows from 0 and has to be
    // adapted when a row is added or moved above it. The pointer stays valid because file is not
    // changed during the test.
    cases[4].typed = file.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One window serves all rows, so the replies of the row before have to go first.
        window->replies.clear();
        BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
        panel->SetPanelDirectory(sub.c_str());
        panel->Show();
        std::string said;
        // Scheduled for every row, also for those that expect no box: there it finds none and said
        // stays empty. Without it the box for "missing.asc" would wait for an answer for ever.
        AnswerNextMessageBox(QMessageBox::Ok, &said);
        ASSERT_TRUE(TypeIntoPanel(*panel, c.typed));
        ProcessEvents();
        // Compares both ways: the box has to appear where it is expected and must not appear in
        // the other rows.
        EXPECT_EQ(said.find("File not found") != std::string::npos, c.notFound) << said;
        if (c.loaded.empty()) {
            EXPECT_TRUE(window->replies.empty());
            EXPECT_TRUE(panel->IsShowing());
            EXPECT_EQ(panel->Dialog()->directory().absolutePath().toStdString(), c.folder);
        } else {
            // The open message and the B_CANCEL of the panel as it hides.
            ASSERT_EQ(window->replies.size(), 2u);
            EXPECT_EQ(window->replies[0].refs, std::vector<std::string>{c.loaded});
            EXPECT_EQ(window->replies[1].what, B_CANCEL);
        }
        // In the rows without a choice the panel is still showing. Deleting it sends no B_CANCEL,
        // so nothing is left over for the next row.
        delete panel;
    }
    setenv("HOME", savedHome.c_str(), 1);
    std::filesystem::remove_all(sub);
    std::filesystem::remove_all(home);
}

// Replacing a file takes a yes; the question's words stay as they were.
TEST_F(PanelTest, RealDialogAsksBeforeReplacing) {
    BFilePanel* save = Panel(B_SAVE_PANEL, kFileSave);
    save->SetPanelDirectory(dir.c_str());
    save->Show();
    std::string said;
    AnswerNextMessageBox(QMessageBox::No, &said);
    ASSERT_TRUE(TypeIntoPanel(*save, "model.asc"));
    ProcessEvents();
    EXPECT_EQ(said, "model.asc already exists.\nDo you want to replace it?");
    // A No sends nothing and leaves the panel open, so the same panel can be tried again below.
    EXPECT_TRUE(window->replies.empty());
    EXPECT_TRUE(save->IsShowing());

    // Has to be scheduled again, as each call answers one box only. It also clears the text of the
    // first question, so the comparison below proves that the question was asked a second time.
    AnswerNextMessageBox(QMessageBox::Yes, &said);
    ASSERT_TRUE(TypeIntoPanel(*save, "model.asc"));
    ProcessEvents();
    EXPECT_EQ(said, "model.asc already exists.\nDo you want to replace it?");
    ASSERT_GE(window->replies.size(), 1u);
    EXPECT_EQ(window->replies[0].what, kFileSave);
    EXPECT_EQ(window->replies[0].directory, dir);
    EXPECT_EQ(window->replies[0].name, "model.asc");
    delete save;
}

// A start folder that is gone gives way to its nearest parent that is there,
// and to home when only "/" is left; also when it goes after being set.
TEST_F(PanelTest, StartFolderThatIsGoneGivesWay) {
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", dir.c_str(), 1);
    const std::string later = dir + "/later";
    ASSERT_EQ(mkdir(later.c_str(), 0755), 0);
    // HOME is the scratch folder here, so climbing up and falling back to home end in the same
    // place. "gone/deeper/still" climbs three levels to it; the path under "/" finds no parent but
    // "/" itself and goes home.
    struct Case {
        std::string asked;
        std::string opened;
    } cases[] = {
        {dir, dir},
        {dir + "/gone", dir},
        {dir + "/gone/deeper/still", dir},
        {file, dir},  // a file is no folder
        {"/kvarnel-no-such-folder/x", dir},
        {later, dir},  // removed once set, before the panel shows
    };
    // Shared by all rows, so its list of panels grows by one with each Show and the row's own
    // panel is the last in it.
    Responder responder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // One queued cancel for each row, so that every Show is answered and ends without a real
        // dialog.
        responder.CancelPanel();
        BFilePanel* panel = Panel(B_SAVE_PANEL, kFileSave);
        panel->SetPanelDirectory(c.asked.c_str());
        // Removed between setting and showing: the folder was there when it was set, so only a
        // check made in Show can notice that it has gone.
        if (c.asked == later)
            rmdir(later.c_str());
        panel->Show();
        EXPECT_EQ(responder.Panels().back().directory, c.opened);
        delete panel;
    }
    // Where a reference to a folder that is gone starts a panel.
    entry_ref gone;
    // A ref can be made for a path whose folder does not exist, which is how a panel may be handed
    // one.
    ASSERT_EQ(get_ref_for_path((dir + "/gone/x").c_str(), &gone), B_OK);
    BFilePanel fromRef(B_OPEN_PANEL, nullptr, &gone);
    // Asked without showing the panel: the folder has already given way to its nearest existing
    // parent, from "gone" up to the scratch folder.
    EXPECT_STREQ(fromRef.PanelDirectory(), dir.c_str());
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(PanelTest, RealDialogChoosesSeveralWhenAllowed) {
    const std::string second = dir + "/second.asc";
    Touch(second);
    // The same typed text is used for both rows; the flag alone decides whether both files or only
    // the first are sent.
    struct Case {
        bool multiple;
        QFileDialog::FileMode mode;
        std::vector<std::string> refs;
    } cases[] = {{true, QFileDialog::ExistingFiles, {file, second}},
                 {false, QFileDialog::ExistingFile, {file}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiple);
        window->replies.clear();
        auto* panel = new BFilePanel(B_OPEN_PANEL, new BMessenger(window), nullptr, 0, c.multiple,
                                     new BMessage(kFileOpen), nullptr, false, true);
        panel->SetPanelDirectory(dir.c_str());
        panel->Show();
        ASSERT_NE(panel->Dialog(), nullptr);
        EXPECT_EQ(panel->Dialog()->fileMode(), c.mode);
        // Names in double quotes with a space between them are how Qt's dialog takes several files
        // in one field.
        ASSERT_TRUE(TypeIntoPanel(*panel, "\"model.asc\" \"second.asc\""));
        ProcessEvents();
        ASSERT_GE(window->replies.size(), 1u);
        EXPECT_EQ(window->replies[0].what, kFileOpen);
        EXPECT_EQ(window->replies[0].refs, c.refs);
        delete panel;
    }
    std::remove(second.c_str());
}

// Qt's own dialog, led into a folder it cannot list (typed, or back to one
// removed meanwhile), says so and stays in the one it came from. Run as the
// user nobody when the test runs as root, who may list any folder.
TEST_F(PanelTest, RealDialogSaysWhyAFolderCannotBeOpened) {
    const std::string locked = dir + "/locked";
    const std::string gone = dir + "/gone";
    // mkdtemp makes a folder that only its owner may enter. Without this, the unprivileged user
    // below could not list even the start folder and each row would fail there.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // Mode 0 lets no ordinary user list the folder. Root still may, which is why the test changes
    // user.
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    struct Case {
        const char* what;
        std::vector<std::string> typed;  // each followed by Enter
        // In the "removed" row the dialog goes into gone and returns with "..", so Back leads to
        // gone again, which by then is no longer there.
        bool removeThenBack;             // remove gone, then the Back button
        std::string text;                // the alert's; "" for none
    } cases[] = {
        {"unreadable",
         {locked},
         false,
         "The folder \"" + locked + "\" cannot be opened: Permission denied."},
        {"removed",
         {gone, ".."},
         true,
         "The folder \"" + gone + "\" cannot be opened: No such file or directory."},
        {"readable", {gone}, false, ""},
    };
    const bool drop = geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, as the "removed" row deletes it and the "readable" row needs it.
        // Where it still exists the call changes nothing.
        std::filesystem::create_directory(gone);
        // No panel answers are queued, so the dialogs are real and the responder only deals with
        // the alerts. A new one for each row starts the list of alerts at zero.
        Responder responder;
        if (drop) {
            // Changes only the effective user. The real user stays root, which is what allows
            // seteuid(0) to switch back later.
            ASSERT_EQ(seteuid(65534), 0);
        }
        BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
        panel->SetPanelDirectory(dir.c_str());
        panel->Show();
        // Events run after each Enter, so that the dialog has arrived in one folder before the
        // next text is typed relative to it.
        for (const std::string& typed : c.typed) {
            ASSERT_TRUE(TypeIntoPanel(*panel, typed));
            ProcessEvents();
        }
        if (c.removeThenBack) {
            if (drop) {
                // Removing an entry takes write access to the folder around it, which the 0755
                // above leaves to the owner, so root is needed for this one step.
                ASSERT_EQ(seteuid(0), 0);
            }
            std::filesystem::remove(gone);
            if (drop) {
                ASSERT_EQ(seteuid(65534), 0);
            }
            auto* back = panel->Dialog()->findChild<QAbstractButton*>("backButton");
            ASSERT_NE(back, nullptr);
            back->click();
            ProcessEvents();
        }
        if (drop) {
            // Back to root before the checks, so that making the folder for the next row and
            // clearing up in TearDown have the rights they need.
            ASSERT_EQ(seteuid(0), 0);
        }
        EXPECT_TRUE(panel->IsShowing());
        EXPECT_TRUE(window->replies.empty());
        if (c.text.empty()) {
            EXPECT_TRUE(responder.Alerts().empty());
            // The row without an alert shows that the move itself works: the dialog has to end in
            // the folder typed.
            EXPECT_EQ(panel->Dialog()->directory().absolutePath().toStdString(), gone);
        } else {
            ASSERT_EQ(responder.Alerts().size(), 1u);
            EXPECT_EQ(responder.Alerts()[0].title, "Open");
            EXPECT_EQ(responder.Alerts()[0].text, c.text);
            // After a failed move the dialog is back in the start folder. In the "removed" row
            // that is where ".." had led before Back was clicked.
            EXPECT_EQ(panel->Dialog()->directory().absolutePath().toStdString(), dir);
        }
        delete panel;
    }
    // "Computer" in the sidebar lists the file systems: nothing to say.
    Responder responder;
    BFilePanel* panel = Panel(B_OPEN_PANEL, kFileOpen);
    panel->Show();
    // Set from code, since this place has no path a person could type into the name field.
    panel->Dialog()->setDirectory(QString());
    ProcessEvents();
    EXPECT_TRUE(responder.Alerts().empty());
    delete panel;
}
