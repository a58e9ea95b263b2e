// Answers alerts and file panels in tests, without a person and without sleeping.
//
// A Responder installs itself for its lifetime. Each alert shown takes the next
// queued button (0 when none is queued); each panel shown takes the next queued
// panel answer at once (it stays open when none is queued). Everything shown is
// recorded, so a test can check titles, texts and buttons.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/private/ShowHook.h"
#include "platform/tracker/FilePanel.h"

namespace kvarnel_testing {

struct AlertSeen {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    alert_type type;
    button_spacing spacing;
    int32 answer;
};

struct PanelSeen {
    file_panel_mode mode;
    std::string directory;
    std::vector<std::string> nameFilters;
    std::string saveText;
};

class Responder : public kvarnel_private::ShowHook {
public:
    Responder();
    ~Responder() override;

    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    void AnswerAlert(int32 button);
    // Open panels: choose these files (absolute paths).
    void ChooseFiles(std::vector<std::string> paths);
    // Save panels: type this name in this directory.
    void TypeName(std::string directory, std::string name);
    // Close the next panel without a choice.
    void CancelPanel();
    // Does this while the next alert is up, before answering it: what a person
    // might do meanwhile, such as pressing the window's close box.
    void DuringNextAlert(std::function<void()> action);

    const std::vector<AlertSeen>& Alerts() const { return fAlerts; }
    const std::vector<PanelSeen>& Panels() const { return fPanels; }

    bool AlertShown(const BAlert& alert, int32* button) override;
    void PanelShown(BFilePanel& panel) override;

private:
    struct PanelAnswer {
        enum Kind { kFiles, kName, kCancel } kind;
        std::vector<std::string> paths;
        std::string directory;
        std::string name;
    };

    kvarnel_private::ShowHook* fPrevious;
    std::deque<int32> fButtons;
    std::deque<std::function<void()>> fActions;
    std::deque<PanelAnswer> fPanelAnswers;
    std::vector<AlertSeen> fAlerts;
    std::vector<PanelSeen> fPanels;
};

// Drags onto the middle of the window what a file manager or a browser would:
// these URIs ("file:///tmp/a.asc", percent-encoded) and, when not empty, plain
// text. Returns whether the window accepts the drag, which is what the pointer
// shows; when it does and drop is set, the data is dropped there.
bool DragOnto(BWindow* window, const std::vector<std::string>& uris, const std::string& text = {},
              bool drop = true);

// The real dialog of a panel shown with no answer queued, Qt's own in tests:
// types text into its file name field and presses Enter, as a person would.
// False when the panel has no dialog.
bool TypeIntoPanel(BFilePanel& panel, const std::string& text);

// Delivers everything posted so far, and what that posts in turn, on the
// calling (main) thread. Never sleeps.
void ProcessEvents();

// Main thread: how many widgets exist now, so that a test can check that a
// window which went away took all of its own with it.
int32 WidgetCount();

}  // namespace kvarnel_testing
