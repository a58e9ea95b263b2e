#include "platform/private/WindowWidget.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>

#include "platform/app/AppDefs.h"
#include "platform/app/Window.h"
#include "platform/private/OnScreenWatch.h"
#include "platform/private/QtBridge.h"
#include "platform/storage/Entry.h"
#include "platform/support/Message.h"

namespace kvarnel_private {

WindowWidget::WindowWidget(BWindow* window) : window(window) {}

bool WindowWidget::event(QEvent* event) {
    // The native window exists by now and is not yet mapped: the window
    // manager sees the limits from the start.
    if (event->type() == QEvent::Show && window != nullptr) {
        window->ApplyWindowHints();
        WatchOnScreen(window, windowHandle());
    }
    return QWidget::event(event);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (window != nullptr)
        window->ContentResized(event->size().width(), event->size().height());
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (window != nullptr)
        window->ContentMoved();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window decides; it closes by quitting, never by Qt alone.
    event->ignore();
    if (window != nullptr && !window->fQuitting && window->QuitRequested())
        window->Quit();
}

bool WindowWidget::focusNextPrevChild(bool next) {
    std::vector<QWidget*> chain;
    for (QWidget* w : findChildren<QWidget*>()) {
        // Not the dialogs that belong to the window: they are windows of their own.
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this))
            chain.push_back(w);
    }
    if (chain.empty())
        return false;
    auto place = [this](const QWidget* w) { return w->mapTo(this, QPoint(0, 0)); };
    std::stable_sort(chain.begin(), chain.end(), [&](const QWidget* a, const QWidget* b) {
        const QPoint pa = place(a);
        const QPoint pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    auto at = std::find(chain.begin(), chain.end(), focusWidget());
    size_t index;
    if (at == chain.end())
        index = next ? 0 : chain.size() - 1;
    else if (next)
        index = (static_cast<size_t>(at - chain.begin()) + 1) % chain.size();
    else
        index = (static_cast<size_t>(at - chain.begin()) + chain.size() - 1) % chain.size();
    chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void WindowWidget::changeEvent(QEvent* event) {
    // Maximise and full screen are handled where the platform reports them, in
    // ZoomFilter.
    QWidget::changeEvent(event);
}

std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const std::string path = LocalFileBytes(url);
        struct stat info;
        if (path.empty() || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            continue;
        files.push_back(path);
    }
    return files;
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (window != nullptr && !DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (window != nullptr && !DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowWidget::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (window == nullptr || files.empty()) {
        event->ignore();
        return;
    }
    BMessage message(B_SIMPLE_DATA);
    for (const std::string& file : files) {
        entry_ref ref(file.c_str());
        message.AddRef("refs", &ref);
    }
    // Posted, not handled here: the drag source hears at once that the drop
    // was taken, whatever the window then does with it (a modal alert, say).
    window->PostMessage(&message);
    event->acceptProposedAction();
}

}  // namespace kvarnel_private
