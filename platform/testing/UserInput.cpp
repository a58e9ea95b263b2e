/*
 * Stands in for the user by sending Qt events to, and calling, the widgets behind windows and
 * views. Each input function ends in ProcessEvents, so whatever the input posted has been handled
 * before the test's next line. The queries map Qt's widgets back to the platform's views and
 * coordinates.
 */
#include "platform/testing/UserInput.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "platform/app/Window.h"
#include "platform/interface/View.h"
#include "platform/testing/Responder.h"

namespace kvarnel_testing {

namespace {

// Searches depth first, the view before its children. Only a view's own widget matches, so a
// helper widget inside one yields null.
BView* ViewWithWidget(BView* view, const QWidget* widget) {
    if (view->Widget() == widget)
        return view;
    for (int32 i = 0; i < view->CountChildren(); i++) {
        if (BView* found = ViewWithWidget(view->ChildAt(i), widget))
            return found;
    }
    return nullptr;
}

}  // namespace

void Activate(BWindow* window) {
    window->Widget()->activateWindow();
    ProcessEvents();
}

BView* FocusedView(const BWindow* window) {
    // Qt remembers this widget per window, so it is found even while the window is inactive.
    const QWidget* focus = window->Widget()->focusWidget();
    if (focus == nullptr)
        return nullptr;
    for (int32 i = 0; i < window->CountChildren(); i++) {
        if (BView* found = ViewWithWidget(window->ChildAt(i), focus))
            return found;
    }
    return nullptr;
}

void PressKey(BWindow* window, Key key) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Indexed by Key, so the rows must keep the enum's order: kLeft is 2 and picks Key_Left.
    static constexpr Press kPresses[] = {
        {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Left, Qt::NoModifier},   {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},     {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_PageUp, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},   {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_Q, Qt::ControlModifier},
    };
    const Press& press = kPresses[static_cast<int>(key)];
    QWidget* target = window->Widget()->focusWidget();
    if (target == nullptr)
        target = window->Widget();
    QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers);
    QCoreApplication::sendEvent(target, &event);
    ProcessEvents();
}

void TurnWheel(BView* view, int notches) {
    QWidget* widget = view->Widget();
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts 120 to a notch: 2 notches send 240, -1 sends -120.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
    ProcessEvents();
}

void PressCloseBox(BWindow* window) {
    window->Widget()->close();
    ProcessEvents();
}

void SetDesktopState(BWindow* window, DesktopState state) {
    Qt::WindowStates states = Qt::WindowNoState;
    if (state == DesktopState::kMaximised)
        states = Qt::WindowMaximized;
    else if (state == DesktopState::kFullScreen)
        states = Qt::WindowFullScreen;
    // The native window takes the state and reports it back to the widget. It is null until the
    // widget has been created natively, so show the window first.
    window->Widget()->windowHandle()->setWindowStates(states);
    ProcessEvents();
}

BRect ShownFrame(const BView* view) {
    const QWidget* widget = view->Widget();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    // Right and bottom are inclusive: a widget 100 wide at x 10 spans 10 to 109.
    return BRect(static_cast<float>(at.x()), static_cast<float>(at.y()),
                 static_cast<float>(at.x() + widget->width() - 1),
                 static_cast<float>(at.y() + widget->height() - 1));
}

int32 ShownColorDialogs() {
    int32 count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A closed dialog may still exist as a hidden widget, so only visible ones count.
        if (qobject_cast<QColorDialog*>(widget) != nullptr && widget->isVisible())
            count++;
    }
    return count;
}

}  // namespace kvarnel_testing
