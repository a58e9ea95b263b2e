#include "platform/private/AlertUp.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/app/Window.h"
#include "platform/kernel/OS.h"
#include "platform/private/QtBridge.h"
#include "platform/private/WindowList.h"
#include "platform/private/WindowWidget.h"

namespace kvarnel_private {

namespace {

// The alerts up now, the newest last; null for one a test hook answers.
std::vector<QPointer<QDialog>> gAlerts;
// Windows asked to close while an alert was up.
std::vector<QPointer<QWidget>> gCloses;

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// Ctrl+Q, the Quit item's shortcut, also where the desktop names no Quit key.
bool IsQuitKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Quit) ||
           (key->key() == Qt::Key_Q &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

void KeepClose(QWidget* window) {
    if (window == nullptr)
        return;
    if (std::find(gCloses.begin(), gCloses.end(), window) == gCloses.end())
        gCloses.emplace_back(window);
}

// The alert itself, or anything in it.
bool Inside(const QObject* object, const QDialog* alert) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == alert)
            return true;
    }
    return false;
}

// The window a Ctrl+Q in the alert means: the one the alert is over.
QWidget* WindowBelow(const QDialog* alert) {
    if (alert != nullptr && alert->parentWidget() != nullptr)
        return alert->parentWidget()->window();
    return DialogParent();
}

class AlertFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (gAlerts.empty())
            return false;
        const QPointer<QDialog>& top = gAlerts.back();
        if (event->type() == QEvent::Close && dynamic_cast<WindowWidget*>(watched) != nullptr) {
            KeepClose(static_cast<QWidget*>(watched));
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && IsQuitKey(static_cast<QKeyEvent*>(event))) {
            KeepClose(WindowBelow(top));
            return true;
        }
        if (event->type() == QEvent::Shortcut) {
            // Quit waits like the close box; another shortcut of the window
            // below (made active by its title bar) does nothing meanwhile.
            if (static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::CTRL | Qt::Key_Q)) {
                KeepClose(WindowBelow(top));
                return true;
            }
            return top != nullptr && !Inside(watched, top);
        }
        if (event->type() == QEvent::WindowActivate && top != nullptr &&
            dynamic_cast<WindowWidget*>(watched) != nullptr) {
            // The window below made active: the keys belong to the alert.
            QTimer::singleShot(0, top, [dialog = top.data()] {
                dialog->raise();
                dialog->activateWindow();
            });
            return false;
        }
        if (event->type() == QEvent::WindowStateChange && top != nullptr && watched == top &&
            top->isMinimized()) {
            QTimer::singleShot(0, top, [dialog = top.data()] {
                dialog->showNormal();
                dialog->raise();
                dialog->activateWindow();
            });
            return false;
        }
        if (top == nullptr || !IsUserInput(event->type()))
            return false;
        if (qobject_cast<QWidget*>(watched) == nullptr || Inside(watched, top))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            top->raise();
            top->activateWindow();
        }
        return true;
    }
};

AlertFilter* gFilter = nullptr;

}  // namespace

QWidget* DialogParent() {
    const thread_id self = find_thread(nullptr);
    QWidget* shown = nullptr;
    for (int32 i = 0; BWindow* window = WindowList::At(i); i++) {
        QWidget* widget = window->Widget();
        if (widget == nullptr || widget->isHidden())
            continue;
        if (window->LockingThread() == self)
            return widget;
        if (shown == nullptr)
            shown = widget;
    }
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && dynamic_cast<WindowWidget*>(active) != nullptr)
        return active;
    return shown;
}

AlertUp::AlertUp(QDialog* dialog) {
    if (gFilter == nullptr) {
        gFilter = new AlertFilter;
        gFilter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(gFilter);
    }
    gAlerts.emplace_back(dialog);
}

AlertUp::~AlertUp() {
    gAlerts.pop_back();
    if (!gAlerts.empty())
        return;
    // After the event that showed the alert, whose window may be among them.
    std::vector<QPointer<QWidget>> closes;
    closes.swap(gCloses);
    for (const QPointer<QWidget>& window : closes) {
        if (window != nullptr)
            QTimer::singleShot(0, window, [w = window.data()] { w->close(); });
    }
}

}  // namespace kvarnel_private
