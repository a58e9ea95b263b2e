/*
 * Reports to OnScreenAccess when a native window may have come onto the screen or left it.
 * WatchOnScreen puts one event filter on the QWindow, and the filter works out the state from the
 * window itself, using the event only as the signal to look.
 */
#include "platform/private/OnScreenWatch.h"

#include <QEvent>
#include <QWindow>

#include "platform/app/Window.h"

namespace kvarnel_private {

namespace {

class OnScreenFilter : public QObject {
public:
    static constexpr const char* kName = "kvarnel-on-screen";
    // As a child of native the filter is deleted together with it.
    OnScreenFilter(BWindow* window, QWindow* native) : QObject(native), fWindow(window) {
        setObjectName(kName);
        native->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Hide || type == QEvent::WindowStateChange) {
            const auto* native = static_cast<QWindow*>(watched);
            // A minimised window counts as unseen even while it is still exposed.
            const bool seen =
                native->isExposed() && !(native->windowStates() & Qt::WindowMinimized);
            OnScreenAccess::Report(fWindow, seen);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned; it must stay valid for as long as native delivers events.
    BWindow* fWindow;
};

}  // namespace

void WatchOnScreen(BWindow* window, QWindow* native) {
    // The filter class has no Q_OBJECT, so findChild cannot tell it by type alone. The name does,
    // and a second call for the same native adds nothing.
    if (native->findChild<OnScreenFilter*>(OnScreenFilter::kName, Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new OnScreenFilter(window, native);
    }
}

}  // namespace kvarnel_private
