// Inside the kits: the Qt application that every looper shares, the events that
// carry messages and update requests across threads, and the lock taken around
// every event that belongs to a looper.
#pragma once

#include <QApplication>
#include <QObject>
#include <QRect>
#include <memory>
#include <string>

#include "platform/support/SupportDefs.h"

class QUrl;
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

// Work handed to the main thread, from any thread, in order. The queue is ours
// (a mutex, and an eventfd that wakes Qt's loop), not Qt's posted events: no
// Qt call is made off the main thread, and the thread sanitizer sees every
// hand-over (Qt's own queue locking is invisible to it). The main thread is
// woken once for whatever is queued before it gets to it, and by a thread that
// holds a looper's lock only once that thread lets go of it.
void PostMessageToLooper(int32 looperToken, std::unique_ptr<BMessage> message,
                         const BHandler* handler);
void PostUpdate(int32 viewToken, const QRect& rect);
// Deletes the looper with this token on the main thread, with its lock held,
// once the current event is over.
void PostQuitLooper(int32 token);
// Main thread: runs what is queued; with quitsOnly, only the looper deletions.
// Qt's loop calls it by itself (so does QCoreApplication::processEvents).
void RunPosted(bool quitsOnly = false);
// The calling thread took, or let go of, one level of a looper's lock.
void LooperLocked();
void LooperUnlocked();

// Friend of BLooper: what the bridge needs of it.
struct LooperAccess {
    static void Enter(BLooper* looper);
    static void Leave(BLooper* looper);
    // Main thread: the live looper with this token, or null.
    static BLooper* Find(int32 token);
    // Any thread.
    static bool Alive(int32 token);
    // Main thread: hands a queued message to the looper, with its lock held.
    static void Deliver(int32 token, BMessage* message, const BHandler* handler);
};

// Main thread, in View.cpp: repaints the view with this token, if it still
// exists: soon (with whatever else Qt repaints then), or now. A null rect is
// the whole view.
void UpdateView(int32 viewToken, const QRect& rect, bool now);

// The looper whose event this is: the window of a widget (also through QObject
// parents, so menus and dialogs count).
BLooper* LooperForObject(QObject* object);

// The path of a file: URL as the file system's bytes, byte for byte as the URL
// encodes it; QUrl::toLocalFile would turn bytes that are not UTF-8 into U+FFFD.
// "" for a URL that names no local file.
std::string LocalFileBytes(const QUrl& url);

}  // namespace kvarnel_private
