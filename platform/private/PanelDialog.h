// The dialog behind a file panel. Ours rather than QFileDialog, whose listing
// leaves out every name that is not valid UTF-8: here a folder is listed as the
// file system holds it (bytes that are not UTF-8 show as U+FFFD) and a chosen
// entry is handed back byte for byte.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/storage/DirectoryListing.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kvarnel_private {

class PanelDialog : public QDialog {
public:
    enum Mode { kOpen, kSave };
    // multiple: an open dialog where several files can be chosen at once.
    PanelDialog(QWidget* parent, Mode mode, const QString& title, bool multiple = false);

    Mode PanelMode() const { return fMode; }
    // The folder shown, absolute, in the file system's bytes.
    void SetDirectory(const std::string& path);
    const std::string& Directory() const { return fDirectory; }
    // Open: labels with their patterns in parentheses; the first is chosen.
    void SetNameFilters(const QStringList& filters);
    QStringList NameFilters() const;
    QString SelectedNameFilter() const;
    void SelectNameFilter(int index);
    // The text of the name field, from the file system's bytes: while the
    // field shows them unchanged, they are what is chosen.
    void SetName(const std::string& name);
    QString Name() const;
    // What the list shows, in its order: folders first, each with a "/".
    QStringList ListedNames() const;
    // Makes the listed entry with this name (its bytes) the current one, as a
    // click does (with add, as a Ctrl+click does); false when it is not listed.
    bool Select(const std::string& name, bool add = false);

    // Once accepted: the chosen paths, absolute, in the file system's bytes;
    // more than one only from a multiple open dialog.
    const std::vector<std::string>& ChosenPaths() const { return fChosen; }

    // Open or Save: a folder is entered; a file is chosen (a missing one is
    // refused for opening, an existing one is replaced only when confirmed).
    void accept() override;

private:
    void Reload();
    void Activated(QListWidgetItem* item);
    void CurrentChanged(QListWidgetItem* item);
    std::string PathOfName() const;
    bool Confirm(const QString& text);

    std::vector<std::string> SelectedFiles() const;

    Mode fMode;
    std::string fDirectory;
    std::vector<std::string> fChosen;
    std::string fProposed;
    std::vector<DirectoryItem> fItems;
    QLineEdit* fPathField = nullptr;
    QListWidget* fList = nullptr;
    QLineEdit* fNameField = nullptr;
    QLabel* fFilterLabel = nullptr;
    QComboBox* fFilters = nullptr;
    // Lists the folder again when what it holds changes.
    QFileSystemWatcher* fWatcher = nullptr;
};

}  // namespace kvarnel_private
