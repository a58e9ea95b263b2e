// Inside the kits: the Qt application that every looper shares, the events that
// carry messages and update requests across threads, and the lock taken around
// every event that belongs to a looper.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <memory>
#include <mutex>

#include "platform/support/SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;
class BWindow;

namespace kvarnel_private {

// The Qt application of the process, made on first use (by BApplication, or by
// the first window or view). Made for a view or bitmap without a display, it
// falls back to the offscreen platform so that they work headless; the
// application object never does, so the program still says it has no display.
QApplication* EnsureQtApplication(bool headlessFallback = true);
bool IsMainThread();

// Runs every event of a looper's objects with that looper locked.
class KitApplication : public QApplication {
public:
    KitApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

enum EventType {
    kMessageEvent = QEvent::User + 0x4b0,
    kUpdateEvent,
    kQuitLooperEvent,
};

// A copy of a posted message on its way to the looper's main-thread proxy.
class MessageEvent : public QEvent {
public:
    MessageEvent(std::unique_ptr<BMessage> message, const BHandler* handler);
    ~MessageEvent() override;
    std::unique_ptr<BMessage> message;
    const BHandler* handler;
};

// Invalidate from any thread: repaint this part of the widget.
class UpdateEvent : public QEvent {
public:
    explicit UpdateEvent(const QRect& rect) : QEvent(QEvent::Type(kUpdateEvent)), rect(rect) {}
    QRect rect;  // null: the whole widget
};

// Receives a looper's messages on the main thread.
class LooperProxy : public QObject {
public:
    explicit LooperProxy(BLooper* looper);
    bool event(QEvent* event) override;
    BLooper* looper;  // null once the looper is going away
};

// Friend of BLooper: what the bridge needs of it.
struct LooperAccess {
    static void Enter(BLooper* looper);
    static void Leave(BLooper* looper);
    static void Dispatch(BLooper* looper, BMessage* message, const BHandler* handler);
    static bool Stopped(BLooper* looper);
    // Main thread: the live looper with this token, or null.
    static BLooper* Find(int32 token);
    // Any thread.
    static bool Alive(int32 token);
};

// Held while an event is made and posted from another thread, and taken by its
// receiver before it reads the event: Qt's own queue locking is invisible to
// the thread sanitizer, this is not.
std::mutex& PostMutex();

// Deletes the looper with this token on the main thread, with its lock held,
// once the current event is over.
void PostQuitLooper(int32 token);

// The content widget of a window.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(BWindow* window);
    BWindow* window;  // null once the window is going away
    bigtime_t lastZoom = -1000000;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The looper whose event this is: the looper of a proxy, or the window of a
// widget (also through QObject parents, so menus and dialogs count).
BLooper* LooperForObject(QObject* object);

}  // namespace kvarnel_private
