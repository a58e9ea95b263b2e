#include "platform/tracker/FilePanel.h"

#include <QStringList>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/private/AlertUp.h"
#include "platform/private/PanelDialog.h"
#include "platform/private/QtBridge.h"
#include "platform/private/ShowHook.h"
#include "platform/storage/Entry.h"
#include "platform/storage/private/PathText.h"
#include "platform/support/Message.h"

using namespace kvarnel_private;

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory, uint32,
                       bool allowMultipleSelection, BMessage* message, BRefFilter*, bool,
                       bool hideWhenDone)
    : fMode(mode),
      fMessage(message),
      fMultiple(allowMultipleSelection),
      fHideWhenDone(hideWhenDone) {
    EnsureQtApplication();
    if (target != nullptr) {
        fTarget = *target;
        delete target;
    } else if (be_app != nullptr) {
        fTarget = BMessenger(be_app);
    }
    fDirectory = directory && !directory->IsEmpty() ? directory->Path() : AbsolutePath(".");
}

BFilePanel::~BFilePanel() {
    // Deleting is not closing: nothing is sent.
    fShowing = false;
    if (fDialog != nullptr) {
        QObject::disconnect(fDialog, &QObject::destroyed, nullptr, nullptr);
        delete fDialog;
    }
    delete fMessage;
}

void BFilePanel::Show() {
    if (fShowing) {
        if (fDialog != nullptr)
            fDialog->raise();
        return;
    }
    fShowing = true;
    if (ShowHook* hook = CurrentShowHook()) {
        hook->PanelShown(*this);
        // Answered at once: no dialog (and none of its file-system threads) needed.
        if (!fShowing)
            return;
    }
    ShowDialog();
}

void BFilePanel::ShowDialog() {
    MakeDialog();
    fDialog->SetDirectory(fDirectory);
    if (fMode == B_OPEN_PANEL) {
        QStringList filters;
        for (const std::string& f : fNameFilters)
            filters << QString::fromStdString(f);
        fDialog->SetNameFilters(filters);
    } else {
        fDialog->SetName(fSaveText);
    }
    fDialog->show();
}

void BFilePanel::MakeDialog() {
    if (fDialog != nullptr)
        return;
    // Over the window it serves, which the window manager then keeps it above;
    // gone with that window.
    fDialog = new PanelDialog(DialogParent(),
                              fMode == B_OPEN_PANEL ? PanelDialog::kOpen : PanelDialog::kSave,
                              fMode == B_OPEN_PANEL ? "Open" : "Save", fMultiple);
    QObject::connect(fDialog, &QObject::destroyed, [this] { fDialog = nullptr; });
    QObject::connect(fDialog, &QDialog::finished, fDialog, [this](int result) {
        if (!fShowing)
            return;
        const std::vector<std::string> chosen = fDialog->ChosenPaths();
        if (result != QDialog::Accepted || chosen.empty()) {
            Hide();
            return;
        }
        if (fMode == B_OPEN_PANEL) {
            std::vector<const char*> paths;
            for (const std::string& path : chosen)
                paths.push_back(path.c_str());
            ChooseFiles(paths.data(), static_cast<int32>(paths.size()));
        } else {
            ChooseName(ParentText(chosen.front()).c_str(), LeafText(chosen.front()).c_str());
        }
        // The dialog hid itself; a panel that stays open after a choice shows again.
        if (fShowing)
            fDialog->show();
    });
}

void BFilePanel::Hide() {
    if (!fShowing)
        return;
    fShowing = false;
    if (fDialog != nullptr)
        fDialog->hide();
    Closed();
}

bool BFilePanel::IsShowing() const {
    return fShowing;
}

void BFilePanel::SetTarget(BMessenger target) {
    fTarget = target;
}

void BFilePanel::SetMessage(BMessage* message) {
    if (message != fMessage)
        delete fMessage;
    fMessage = message;
}

void BFilePanel::SetPanelDirectory(const char* path) {
    if (path == nullptr)
        return;
    fDirectory = path;
    if (fDialog != nullptr)
        fDialog->SetDirectory(fDirectory);
}

void BFilePanel::SetNameFilters(std::vector<std::string> filters) {
    fNameFilters = std::move(filters);
}

void BFilePanel::SetSaveText(const char* text) {
    fSaveText = text != nullptr ? text : "";
}

void BFilePanel::ChooseFiles(const char* const* paths, int32 count) {
    if (fMode != B_OPEN_PANEL || paths == nullptr || count <= 0)
        return;
    if (!fMultiple)
        count = 1;
    BMessage reply(fMessage ? *fMessage : BMessage(B_REFS_RECEIVED));
    for (int32 i = 0; i < count; i++) {
        entry_ref ref;
        if (get_ref_for_path(paths[i], &ref) == B_OK)
            reply.AddRef("refs", &ref);
    }
    if (!reply.HasRef("refs"))
        return;
    Send(&reply);
    if (fHideWhenDone)
        Hide();
}

void BFilePanel::ChooseName(const char* directory, const char* name) {
    if (fMode != B_SAVE_PANEL || directory == nullptr || name == nullptr || *name == '\0')
        return;
    entry_ref dir;
    if (get_ref_for_path(directory, &dir) != B_OK)
        return;
    BMessage reply(fMessage ? *fMessage : BMessage(B_SAVE_REQUESTED));
    reply.AddRef("directory", &dir);
    reply.AddString("name", name);
    Send(&reply);
    if (fHideWhenDone)
        Hide();
}

void BFilePanel::Cancel() {
    Hide();
}

void BFilePanel::Closed() {
    BMessage cancel(B_CANCEL);
    Send(&cancel);
}

void BFilePanel::Send(BMessage* reply) {
    fTarget.SendMessage(reply);
}
