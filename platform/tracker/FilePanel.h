// The open and save panels: the desktop's file dialog, which does not block its
// window.
//
// Replies go to the target as copies of the panel's message: an open panel adds
// one entry_ref "refs" per chosen file, a save panel the entry_ref "directory"
// and the string "name". Whenever the panel closes, after a choice too, it
// sends B_CANCEL; deleting it sends nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/app/Messenger.h"
#include "platform/support/SupportDefs.h"

class BMessage;
class BRefFilter;
class QFileDialog;
struct entry_ref;

enum file_panel_mode : uint32 {
    B_OPEN_PANEL = 0,
    B_SAVE_PANEL = 1,
};

class BFilePanel {
public:
    // Main thread. The panel takes over target and message (both may be null:
    // then it sends to be_app, with B_REFS_RECEIVED or B_SAVE_REQUESTED). A null
    // directory starts in the current directory. Node flavours, the filter and
    // modal are accepted and ignored; the panel is never modal.
    // A start directory that is gone (or cannot be listed) gives way to its
    // nearest parent that can, or to the home directory rather than "/".
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
               const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
               bool allowMultipleSelection = true, BMessage* message = nullptr,
               BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    virtual ~BFilePanel();

    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    void Show();
    void Hide();
    bool IsShowing() const;

    file_panel_mode PanelMode() const { return fMode; }
    void SetTarget(BMessenger target);
    BMessenger Target() const { return fTarget; }
    // Takes over message; null restores the default code.
    void SetMessage(BMessage* message);
    void SetPanelDirectory(const char* path);
    // The directory the panel shows, as a path.
    const char* PanelDirectory() const { return fDirectory.c_str(); }
    bool AllowsMultipleSelection() const { return fMultiple; }
    // Open panel: the name filters the user can pick from, each a label with
    // its patterns in parentheses ("Text files (*.txt *.TXT)"); the first is
    // chosen at the start. None lists every file.
    void SetNameFilters(std::vector<std::string> filters);
    const std::vector<std::string>& NameFilters() const { return fNameFilters; }
    // Save panel: the name it proposes.
    void SetSaveText(const char* text);
    const char* SaveText() const { return fSaveText.c_str(); }
    bool HidesWhenDone() const { return fHideWhenDone; }

    // What the user does, also reachable from the test hook. Each sends its
    // reply, and closes the panel when it hides when done.
    // Open panel: the chosen files (absolute paths); empty sends nothing.
    void ChooseFiles(const char* const* paths, int32 count);
    // Save panel: the directory and the typed name.
    void ChooseName(const char* directory, const char* name);
    // Closes the panel as its Cancel button or close box does.
    void Cancel();

    // Platform use only: the dialog, made when the panel is first shown and not
    // answered at once by the test hook; null before. The desktop's own (GTK's,
    // KDE's, the portal's) where the platform theme offers one; Qt's own while a
    // test hook is installed or on the offscreen platform. A name that is not
    // UTF-8 reaches the panel byte for byte only from the portal's dialog.
    // Qt's own dialog, led into a folder it cannot list, says why in an alert
    // and goes back to the folder it came from.
    QFileDialog* Dialog() const { return fDialog; }

private:
    void MakeDialog();
    void ShowDialog();
    void FolderEntered(const std::string& folder);
    void Closed();
    void Send(BMessage* reply);

    file_panel_mode fMode;
    BMessenger fTarget;
    BMessage* fMessage = nullptr;
    std::string fDirectory;
    bool fMultiple;
    bool fHideWhenDone;
    std::vector<std::string> fNameFilters;
    std::string fSaveText;
    bool fShowing = false;
    QFileDialog* fDialog = nullptr;
    // Qt's own dialog: the last folder it entered that could be listed.
    std::string fListed;
    bool fChecksFolders = false;
};
