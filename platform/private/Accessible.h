// Inside the kits: what a screen reader learns of the views, through Qt's accessibility
// (AT-SPI on Linux). Sliders and colour controls are sliders with a name and a value, a
// labelled box is a group, and any other view with an accessible name is a canvas;
// views without one stay as Qt shows a plain widget.
#pragma once

class BControl;
class BView;
class QObject;

namespace kvarnel_private {

// Main thread, once the Qt application exists: Qt asks the kits' factory for the
// accessible side of every view's widget from then on.
void InstallAccessibleFactory();

// After a control's value, or the part of it its accessible value stands for, changed:
// tells a screen reader that listens. Main thread; from another thread nothing is
// announced, and the new value is read when asked for.
void AnnounceValueChange(BControl* control);

// In View.cpp: the view whose widget object is, or null (also once the view is gone).
BView* ViewOfWidget(const QObject* object);

}  // namespace kvarnel_private
