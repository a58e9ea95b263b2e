#include "platform/tracker/FilePanel.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHash>
#include <QListView>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <mutex>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/interface/Alert.h"
#include "platform/private/AlertUp.h"
#include "platform/private/QtBridge.h"
#include "platform/private/ShowHook.h"
#include "platform/storage/Entry.h"
#include "platform/storage/private/PathText.h"
#include "platform/support/Message.h"

using namespace kvarnel_private;

namespace {

// 0 when path is a folder this process may list, else why not (an errno
// value). The effective user decides, as it does for the listing itself.
int ListError(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

bool IsListableFolder(const std::string& path) {
    return ListError(path) == 0;
}

// Where a panel asked to start in path opens: there, else the nearest parent
// it can list (a save into a folder since removed leaves that folder as the
// next start), else home, which serves better than "/".
std::string StartFolder(const std::string& path) {
    std::string folder = AbsolutePath(path.c_str());
    while (!folder.empty() && folder != "/") {
        if (IsListableFolder(folder))
            return folder;
        folder = ParentText(folder);
    }
    const char* home = getenv("HOME");
    if (home != nullptr && *home != '\0' && IsListableFolder(home))
        return AbsolutePath(home);
    return "/";
}

// The file system's bytes of a path the dialog gives back, without "." or "..".
std::string Bytes(const QString& path) {
    return QFile::encodeName(QDir::cleanPath(path)).toStdString();
}

// The same for a file the dialog gives back as a URL. The desktop's dialogs
// name a file whose name is not UTF-8 by its bytes there, and their paths are
// clean already; QFileDialog::selectedFiles would have lost those bytes.
std::string Bytes(const QUrl& url) {
    const std::string bytes = LocalFileBytes(url);
    const QString text = QFile::decodeName(bytes.c_str());
    if (QFile::encodeName(text).toStdString() != bytes)
        return bytes;
    return Bytes(text);
}

// The user's usual folders in the sidebar of Qt's own dialog, after the ones
// Qt kept from earlier runs; the desktop's dialogs have places of their own.
void AddPlaces(QFileDialog* dialog) {
    QList<QUrl> places = dialog->sidebarUrls();
    const QStandardPaths::StandardLocation kinds[] = {
        QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation,
        QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation};
    for (QStandardPaths::StandardLocation kind : kinds) {
        const QString folder = QStandardPaths::writableLocation(kind);
        const QUrl place = QUrl::fromLocalFile(folder);
        if (!folder.isEmpty() && QDir(folder).exists() && !places.contains(place))
            places << place;
    }
    dialog->setSidebarUrls(places);
}

// Qt's own dialog names each file's type from its contents, on the window
// thread: a folder of 20,000 files kept it from taking keys for seconds. The
// name's ending says enough for the Type column, looked up once per ending.
// Called from the dialog's listing thread too.
class TypeByName final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QString name = info.fileName();
        const QString ending = info.completeSuffix();
        const QString key = ending.isEmpty() ? name : ending;
        std::lock_guard<std::mutex> hold(fLock);
        auto known = fTypes.constFind(key);
        if (known == fTypes.constEnd()) {
            const QMimeType mime = fMimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            known = fTypes.insert(key, mime.comment().isEmpty() ? mime.name() : mime.comment());
        }
        return *known;
    }

private:
    QMimeDatabase fMimes;
    mutable std::mutex fLock;
    mutable QHash<QString, QString> fTypes;
};

}  // namespace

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
    fDirectory = StartFolder(directory && !directory->IsEmpty() ? directory->Path() : ".");
}

BFilePanel::~BFilePanel() {
    // Deleting is not closing: nothing is sent.
    fShowing = false;
    if (fDialog != nullptr) {
        // The destroyed handler writes to fDialog through this panel, so it is cut off before the
        // delete can call it.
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
    // The folder may have gone since the panel was told where to start.
    fDirectory = StartFolder(fDirectory);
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
    fDialog->setDirectory(QFile::decodeName(fDirectory.c_str()));
    if (fMode == B_OPEN_PANEL) {
        QStringList filters;
        for (const std::string& f : fNameFilters)
            filters << QString::fromStdString(f);
        fDialog->setNameFilters(filters);
        if (!filters.isEmpty())
            fDialog->selectNameFilter(filters.front());
    } else if (!fSaveText.empty()) {
        fDialog->selectFile(QFile::decodeName(fSaveText.c_str()));
    }
    fDialog->show();
    // Qt's own dialog, once made: every row has one height, which its views
    // otherwise measure again row by row, up to the one a typed name selects.
    for (QTreeView* view : fDialog->findChildren<QTreeView*>())
        view->setUniformRowHeights(true);
    for (QListView* view : fDialog->findChildren<QListView*>())
        view->setUniformItemSizes(true);
    // Nor does it list a folder of thousands again on every change to one of
    // its files, which kept it frozen while something wrote there; it shows a
    // folder as it was when entered.
    for (QFileSystemModel* model : fDialog->findChildren<QFileSystemModel*>()) {
        model->setOption(QFileSystemModel::DontWatchForChanges);
        if (!fChecksFolders) {
            fChecksFolders = true;
            QObject::connect(model, &QFileSystemModel::rootPathChanged, fDialog,
                             [this](const QString& folder) { FolderEntered(Bytes(folder)); });
        }
    }
    fListed = fDirectory;
}

void BFilePanel::FolderEntered(const std::string& folder) {
    // Qt's own dialog shows a folder it cannot list as an empty one, without a
    // word: it says why and goes back to the last folder it could list. The
    // desktop's dialogs say so themselves.
    // "Computer", the list of the file systems, has no path.
    if (folder.empty())
        return;
    const int error = ListError(folder);
    if (error == 0) {
        fListed = folder;
        return;
    }
    const std::string back = fListed;
    const std::string text =
        "The folder \"" + folder + "\" cannot be opened: " + strerror(error) + ".";
    const std::string title = fDialog->windowTitle().toStdString();
    // After the dialog has done with entering it.
    QTimer::singleShot(0, fDialog, [this, back, text, title] {
        if (!fShowing)
            return;
        fDialog->setDirectory(QFile::decodeName(StartFolder(back).c_str()));
        (new BAlert(title.c_str(), text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
                    B_WARNING_ALERT))
            ->Go(nullptr);
    });
}

void BFilePanel::MakeDialog() {
    if (fDialog != nullptr)
        return;
    // Over the window it serves, which the window manager then keeps it above;
    // gone with that window.
    fDialog = new QFileDialog(DialogParent(), fMode == B_OPEN_PANEL ? "Open" : "Save");
    fDialog->setModal(false);
    if (fMode == B_OPEN_PANEL) {
        fDialog->setAcceptMode(QFileDialog::AcceptOpen);
        fDialog->setFileMode(fMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        // Qt's own dialog and the desktop's ask before an existing file is replaced.
        fDialog->setAcceptMode(QFileDialog::AcceptSave);
        fDialog->setFileMode(QFileDialog::AnyFile);
    }
    // Tests answer Qt's own dialog, which a desktop's cannot be made to show
    // offscreen anyway.
    if (CurrentShowHook() != nullptr || QGuiApplication::platformName() == "offscreen")
        fDialog->setOption(QFileDialog::DontUseNativeDialog);
    else
        AddPlaces(fDialog);
    // One for every dialog, for the whole run: a dialog does not own its provider.
    static TypeByName* const types = new TypeByName;
    fDialog->setIconProvider(types);
    QObject::connect(fDialog, &QObject::destroyed, [this] { fDialog = nullptr; });
    QObject::connect(fDialog, &QDialog::finished, fDialog, [this](int result) {
        if (!fShowing)
            return;
        std::vector<std::string> chosen;
        if (result == QDialog::Accepted) {
            for (const QUrl& url : fDialog->selectedUrls()) {
                if (const std::string path = Bytes(url); !path.empty())
                    chosen.push_back(path);
            }
        }
        if (chosen.empty()) {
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
        if (fShowing && fDialog != nullptr)
            fDialog->show();
    });
}

void BFilePanel::Hide() {
    if (!fShowing)
        return;
    // Cleared before the dialog is hidden and B_CANCEL is sent, so a nested Hide returns at once
    // and one closing sends one B_CANCEL.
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
    // Passing in the message the panel already holds must not delete it.
    if (message != fMessage)
        delete fMessage;
    fMessage = message;
}

void BFilePanel::SetPanelDirectory(const char* path) {
    if (path == nullptr)
        return;
    fDirectory = StartFolder(path);
    if (fDialog != nullptr)
        fDialog->setDirectory(QFile::decodeName(fDirectory.c_str()));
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
    // A copy, since a panel that stays open may need its own message again for the next choice.
    BMessage reply(fMessage ? *fMessage : BMessage(B_REFS_RECEIVED));
    for (int32 i = 0; i < count; i++) {
        entry_ref ref;
        if (get_ref_for_path(paths[i], &ref) == B_OK)
            reply.AddRef("refs", &ref);
    }
    // Paths that give no reference were skipped above. When none is left, nothing is sent and the
    // panel stays open.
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
    // The reply goes out before Hide sends B_CANCEL, so the target is sent the choice first.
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
