#include "platform/testing/Responder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kvarnel_testing {

Responder::Responder() : fPrevious(kvarnel_private::CurrentShowHook()) {
    kvarnel_private::SetShowHook(this);
}

Responder::~Responder() {
    kvarnel_private::SetShowHook(fPrevious);
}

void Responder::AnswerAlert(int32 button) {
    fButtons.push_back(button);
}

void Responder::ChooseFiles(std::vector<std::string> paths) {
    fPanelAnswers.push_back({PanelAnswer::kFiles, std::move(paths), {}, {}});
}

void Responder::TypeName(std::string directory, std::string name) {
    fPanelAnswers.push_back({PanelAnswer::kName, {}, std::move(directory), std::move(name)});
}

void Responder::CancelPanel() {
    fPanelAnswers.push_back({PanelAnswer::kCancel, {}, {}, {}});
}

void Responder::DuringNextAlert(std::function<void()> action) {
    fActions.push_back(std::move(action));
}

bool Responder::AlertShown(const BAlert& alert, int32* button) {
    if (!fActions.empty()) {
        const std::function<void()> action = std::move(fActions.front());
        fActions.pop_front();
        action();
    }
    int32 answer = 0;
    if (!fButtons.empty()) {
        answer = fButtons.front();
        fButtons.pop_front();
    }
    AlertSeen seen{alert.Title(), alert.Text(), {}, alert.Type(), alert.Spacing(), answer};
    for (int32 i = 0; i < alert.CountButtons(); i++)
        seen.buttons.emplace_back(alert.ButtonLabel(i));
    fAlerts.push_back(std::move(seen));
    *button = answer;
    return true;
}

void Responder::PanelShown(BFilePanel& panel) {
    fPanels.push_back(
        {panel.PanelMode(), panel.PanelDirectory(), panel.NameFilters(), panel.SaveText()});
    if (fPanelAnswers.empty())
        return;
    PanelAnswer answer = std::move(fPanelAnswers.front());
    fPanelAnswers.pop_front();
    switch (answer.kind) {
        case PanelAnswer::kFiles: {
            std::vector<const char*> pointers;
            for (const std::string& p : answer.paths)
                pointers.push_back(p.c_str());
            panel.ChooseFiles(pointers.data(), static_cast<int32>(pointers.size()));
            break;
        }
        case PanelAnswer::kName:
            panel.ChooseName(answer.directory.c_str(), answer.name.c_str());
            break;
        case PanelAnswer::kCancel:
            panel.Cancel();
            break;
    }
}

bool DragOnto(BWindow* window, const std::vector<std::string>& uris, const std::string& text,
              bool drop) {
    QWidget* widget = window->Widget();
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& uri : uris)
        urls << QUrl::fromEncoded(QByteArray::fromStdString(uri));
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.empty())
        data.setText(QString::fromStdString(text));
    const QPoint middle = widget->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    const bool accepted = enter.isAccepted() && move.isAccepted();
    if (accepted && drop) {
        QDropEvent dropped(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropped);
    }
    return accepted;
}

bool TypeIntoPanel(BFilePanel& panel, const std::string& text) {
    QFileDialog* dialog = panel.Dialog();
    QLineEdit* field = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (field == nullptr)
        return false;
    field->setFocus();
    field->setText(QString::fromStdString(text));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
    return true;
}

void ProcessEvents() {
    // Each round delivers what the previous one posted.
    for (int round = 0; round < 8; round++) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

int32 WidgetCount() {
    return static_cast<int32>(QApplication::allWidgets().size());
}

}  // namespace kvarnel_testing

// Thread sanitizer defaults for the test programs (here, so that every test
// program that answers panels links them). Qt is not built with the sanitizer:
// its own code is invisible to it, and so are its futex-based mutexes, but the
// memory calls Qt makes are intercepted, so Qt's hand-overs between its own
// threads (the file dialog's file-system worker, for one, or the X events its
// xcb reader hands to the main thread) look like races. The
// interceptors called from inside Qt's libraries are ignored; everything our
// own code does stays checked.
// Weak, so that a test program with defaults of its own keeps them.
extern "C" __attribute__((weak)) const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libQt6XcbQpa.so.6\n"
           // Qt's event loop runs on GLib's, whose wake-up descriptor is made
           // by one thread and written by another.
           "called_from_lib:libglib-2.0.so.0\n";
}

// Fontconfig keeps its cache until exit, which the leak checker would report
// for every test that shows a real dialog.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
