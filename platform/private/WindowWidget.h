// Inside the kits: the Qt widget that is a BWindow's content area, and the
// files a drag onto it carries.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class BWindow;
class QMimeData;

namespace kvarnel_private {

// The content widget of a window.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(BWindow* window);
    BWindow* window;  // null once the window is going away

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab and Shift+Tab: through the controls that take the keyboard focus, in
    // reading order (top to bottom, then left to right), round and round.
    bool focusNextPrevChild(bool next) override;
    // Files dragged from a file manager: accepted when the drag holds at least
    // one local file (not a folder), so the pointer shows it; a drop posts
    // B_SIMPLE_DATA with their refs to the window. Anything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local files (not folders) a drag carries, as paths in the file system's
// own bytes, so that names that are not UTF-8 survive.
std::vector<std::string> DroppedFiles(const QMimeData* data);

}  // namespace kvarnel_private
