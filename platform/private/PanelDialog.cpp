#include "platform/private/PanelDialog.h"

#include <fnmatch.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/storage/private/PathText.h"
#include "platform/support/Errors.h"

namespace kvarnel_private {

namespace {

// Where an item's entry is in fItems.
constexpr int kIndexRole = Qt::UserRole;

QString Shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

std::string Joined(const std::string& directory, const std::string& name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The patterns of "Label (*.a *.b)"; every file without any.
std::vector<std::string> Patterns(const QString& filter) {
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    if (open < 0 || close < open)
        return {"*"};
    std::vector<std::string> patterns;
    for (const QString& p : filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts))
        patterns.push_back(Bytes(p));
    return patterns.empty() ? std::vector<std::string>{"*"} : patterns;
}

}  // namespace

PanelDialog::PanelDialog(QWidget* parent, Mode mode, const QString& title, bool multiple)
    : QDialog(parent), fMode(mode) {
    setWindowTitle(title);
    setModal(false);
    resize(600, 420);
    QStyle* style = QApplication::style();

    fPathField = new QLineEdit;
    auto* up = new QToolButton;
    up->setIcon(style->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip("Parent folder");
    auto* home = new QToolButton;
    home->setIcon(style->standardIcon(QStyle::SP_DirHomeIcon));
    home->setToolTip("Home folder");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Look in:"));
    top->addWidget(fPathField, 1);
    top->addWidget(up);
    top->addWidget(home);

    fList = new QListWidget;
    fList->setSelectionMode(mode == kOpen && multiple ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    fWatcher = new QFileSystemWatcher(this);

    fNameField = new QLineEdit;
    fFilters = new QComboBox;
    fFilterLabel = new QLabel("Files of type:");
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("File name:"), 0, 0);
    fields->addWidget(fNameField, 0, 1);
    fields->addWidget(fFilterLabel, 1, 0);
    fields->addWidget(fFilters, 1, 1);
    fFilterLabel->setVisible(false);
    fFilters->setVisible(false);

    auto* buttons =
        new QDialogButtonBox((mode == kOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save) |
                             QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fList, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PanelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PanelDialog::reject);
    connect(up, &QToolButton::clicked, this, [this] { SetDirectory(ParentText(fDirectory)); });
    connect(home, &QToolButton::clicked, this, [this] {
        const char* path = getenv("HOME");
        if (path != nullptr && *path != '\0')
            SetDirectory(path);
    });
    connect(fPathField, &QLineEdit::returnPressed, this,
            [this] { SetDirectory(Bytes(fPathField->text())); });
    connect(fList, &QListWidget::itemActivated, this, &PanelDialog::Activated);
    connect(fList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { CurrentChanged(item); });
    connect(fFilters, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    connect(fWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Reload(); });
    fNameField->setFocus();
}

void PanelDialog::SetDirectory(const std::string& path) {
    const std::string absolute = AbsolutePath(path.c_str());
    fDirectory = absolute.empty() ? std::string(1, '/') : absolute;
    fPathField->setText(Shown(fDirectory));
    if (!fWatcher->directories().isEmpty())
        fWatcher->removePaths(fWatcher->directories());
    fWatcher->addPath(QString::fromUtf8(fDirectory.c_str()));
    fList->clear();
    Reload();
}

void PanelDialog::SetNameFilters(const QStringList& filters) {
    fFilters->clear();
    fFilters->addItems(filters);
    fFilterLabel->setVisible(!filters.isEmpty());
    fFilters->setVisible(!filters.isEmpty());
    fFilters->setCurrentIndex(filters.isEmpty() ? -1 : 0);
    Reload();
}

QStringList PanelDialog::NameFilters() const {
    QStringList filters;
    for (int i = 0; i < fFilters->count(); i++)
        filters << fFilters->itemText(i);
    return filters;
}

QString PanelDialog::SelectedNameFilter() const {
    return fFilters->currentText();
}

void PanelDialog::SelectNameFilter(int index) {
    fFilters->setCurrentIndex(index);
}

void PanelDialog::SetName(const std::string& name) {
    fProposed = name;
    fNameField->setText(Shown(name));
}

QString PanelDialog::Name() const {
    return fNameField->text();
}

void PanelDialog::Reload() {
    std::string current;
    if (QListWidgetItem* item = fList->currentItem())
        current = fItems[item->data(kIndexRole).toInt()].name;
    fList->clear();
    if (ListDirectory(fDirectory.c_str(), &fItems) != B_OK)
        fItems.clear();
    const std::vector<std::string> patterns =
        fFilters->count() > 0 ? Patterns(fFilters->currentText()) : std::vector<std::string>{"*"};
    const auto shown = [&](const DirectoryItem& item) {
        if (item.name.empty() || item.name[0] == '.')
            return false;
        if (item.isDirectory)
            return true;
        return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
            return fnmatch(p.c_str(), item.name.c_str(), 0) == 0;
        });
    };
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(fItems.size()); i++) {
        if (shown(fItems[i]))
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        if (fItems[a].isDirectory != fItems[b].isDirectory)
            return fItems[a].isDirectory;
        const int c = Shown(fItems[a].name).compare(Shown(fItems[b].name), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : fItems[a].name < fItems[b].name;
    });
    QStyle* style = QApplication::style();
    for (int i : order) {
        const DirectoryItem& item = fItems[i];
        auto* row = new QListWidgetItem(
            style->standardIcon(item.isDirectory ? QStyle::SP_DirIcon : QStyle::SP_FileIcon),
            Shown(item.name) + (item.isDirectory ? "/" : ""));
        row->setData(kIndexRole, i);
        fList->addItem(row);
    }
    if (!current.empty())
        Select(current);
}

QStringList PanelDialog::ListedNames() const {
    QStringList names;
    for (int i = 0; i < fList->count(); i++)
        names << fList->item(i)->text();
    return names;
}

bool PanelDialog::Select(const std::string& name, bool add) {
    for (int i = 0; i < fList->count(); i++) {
        if (fItems[fList->item(i)->data(kIndexRole).toInt()].name == name) {
            fList->setCurrentRow(
                i, add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

std::vector<std::string> PanelDialog::SelectedFiles() const {
    std::vector<std::string> paths;
    for (int i = 0; i < fList->count(); i++) {
        const QListWidgetItem* item = fList->item(i);
        const DirectoryItem& entry = fItems[item->data(kIndexRole).toInt()];
        if (item->isSelected() && !entry.isDirectory)
            paths.push_back(Joined(fDirectory, entry.name));
    }
    return paths;
}

void PanelDialog::CurrentChanged(QListWidgetItem* item) {
    if (item == nullptr)
        return;
    const DirectoryItem& entry = fItems[item->data(kIndexRole).toInt()];
    if (!entry.isDirectory)
        fNameField->setText(Shown(entry.name));
}

void PanelDialog::Activated(QListWidgetItem* item) {
    const DirectoryItem& entry = fItems[item->data(kIndexRole).toInt()];
    if (entry.isDirectory) {
        // Enter also reaches the Open button: with the name gone it does nothing.
        fNameField->clear();
        SetDirectory(Joined(fDirectory, entry.name));
        return;
    }
    fNameField->setText(Shown(entry.name));
    accept();
}

// The name field as a path. While it shows the current entry's name, that
// entry's own bytes: a name that is not UTF-8 cannot be typed back.
std::string PanelDialog::PathOfName() const {
    const QString text = fNameField->text();
    if (text.isEmpty())
        return {};
    if (QListWidgetItem* item = fList->currentItem()) {
        const DirectoryItem& entry = fItems[item->data(kIndexRole).toInt()];
        if (!entry.isDirectory && Shown(entry.name) == text)
            return Joined(fDirectory, entry.name);
    }
    if (!fProposed.empty() && Shown(fProposed) == text)
        return fProposed[0] == '/' ? fProposed : Joined(fDirectory, fProposed);
    const std::string typed = Bytes(text);
    return typed[0] == '/' ? typed : Joined(fDirectory, typed);
}

bool PanelDialog::Confirm(const QString& text) {
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void PanelDialog::accept() {
    // Enter on an entry both activates it and presses Open: the first choice counts.
    if (!isVisible())
        return;
    if (fList->selectionMode() == QAbstractItemView::ExtendedSelection) {
        std::vector<std::string> several = SelectedFiles();
        if (several.size() > 1) {
            fChosen = std::move(several);
            QDialog::accept();
            return;
        }
    }
    const std::string path = PathOfName();
    if (path.empty())
        return;
    if (IsDirectory(path)) {
        fNameField->clear();
        SetDirectory(path);
        return;
    }
    const QString leaf = Shown(LeafText(path));
    if (fMode == kOpen && !Exists(path)) {
        QMessageBox::warning(this, windowTitle(),
                             leaf + "\nFile not found.\nCheck the file name and try again.");
        return;
    }
    if (fMode == kSave && Exists(path) &&
        !Confirm(leaf + " already exists.\nDo you want to replace it?")) {
        return;
    }
    fChosen = {path};
    QDialog::accept();
}

}  // namespace kvarnel_private
