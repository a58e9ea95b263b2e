// Inside the kits: where alerts and panels open, and what holds while an alert
// waits for its answer.
#pragma once

class QDialog;
class QWidget;

namespace kvarnel_private {

// Main thread. The window an alert or a panel opens over, so that the window
// manager keeps it above that window and puts it where the user looks: the
// window whose event is running (it is locked by this thread), else the active
// window, else the first window shown. Null when there is none.
QWidget* DialogParent();

// Main thread, for as long as an alert waits for its answer (Go without an
// invoker). Meanwhile:
// - the other windows take no clicks, keys or wheel; a click there brings the
//   alert to the front;
// - a close request for a window (its close box, or Ctrl+Q) is kept, and
//   carried out once no alert is up any more;
// - an alert that the window manager minimises comes straight back.
// dialog is null for an alert that a test hook answers: nothing is shown, but
// close requests are kept all the same.
class AlertUp {
public:
    explicit AlertUp(QDialog* dialog);
    ~AlertUp();

    AlertUp(const AlertUp&) = delete;
    AlertUp& operator=(const AlertUp&) = delete;
};

}  // namespace kvarnel_private
