#include "platform/interface/MenuBar.h"

#include <QEvent>
#include <QFont>
#include <QMenuBar>
#include <QObject>
#include <QWidget>

#include "platform/interface/ControlDefs.h"

// Keeps the Qt bar covering the view whenever the view's widget changes size.
class BMenuBar::ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* host, QMenuBar* bar) : QObject(host), fHost(host), fBar(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == fHost &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            Fit();
        }
        return QObject::eventFilter(watched, event);
    }

    void Fit() { fBar->setGeometry(0, 0, fHost->width(), fHost->height()); }

private:
    QWidget* fHost;
    QMenuBar* fBar;
};

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout),
      fResizeToFit(resizeToFit) {
    const kvarnel_private::KitColors& colors = kvarnel_private::PanelColors();
    SetViewColor(colors.panel);
    QWidget* host = Widget();
    auto* bar = new QMenuBar(host);
    bar->setNativeMenuBar(false);
    bar->setFont(kvarnel_private::MenuFont());
    // Tight padding, so that a bar 17 pixels high shows its labels whole.
    auto css = [](rgb_color c) {
        return QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue);
    };
    bar->setStyleSheet(
        QStringLiteral(
            "QMenuBar { background: %1; border-bottom: 1px solid %2;"
            " padding: 0px; spacing: 0px; }"
            "QMenuBar::item { padding: 1px 7px 1px 7px; margin: 0px; background: transparent; }"
            "QMenuBar::item:selected { background: %3; color: white; }")
            .arg(css(colors.panel), css(colors.boxEdge), css(colors.selection)));
    SetItemWidget(bar);
    auto* watcher = new ResizeWatcher(host, bar);
    host->installEventFilter(watcher);
    watcher->Fit();
    fResizeWatcher = watcher;
}

BMenuBar::~BMenuBar() = default;

void BMenuBar::AttachedToWindow() {
    BMenu::AttachedToWindow();
    if (fResizeToFit) {
        if (auto* bar = qobject_cast<QMenuBar*>(ItemWidget())) {
            ResizeTo(Bounds().Width(), static_cast<float>(bar->sizeHint().height() - 1));
        }
    }
}
