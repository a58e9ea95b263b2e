#include "platform/interface/Alert.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/app/Invoker.h"
#include "platform/private/AlertUp.h"
#include "platform/private/QtBridge.h"
#include "platform/private/ShowHook.h"
#include "platform/support/Message.h"

using namespace kvarnel_private;

namespace {

// Button i ends the dialog with kFirstButton + i; anything else is "closed".
constexpr int kFirstButton = 100;

// Room beside the title in the window manager's title bar: its buttons and margins.
constexpr int kTitleBarRoom = 96;

int32 Answer(int result, int32 count) {
    const int32 index = result - kFirstButton;
    return index >= 0 && index < count ? index : -1;
}

void Deliver(BInvoker* invoker, int32 which) {
    if (invoker == nullptr)
        return;
    if (invoker->Message() != nullptr) {
        BMessage reply(*invoker->Message());
        reply.RemoveName("which");
        reply.AddData("which", B_INT32_TYPE, &which, sizeof(which));
        invoker->Invoke(&reply);
    }
    delete invoker;
}

}  // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type) {}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, button_spacing spacing, alert_type type)
    : fTitle(title ? title : ""),
      fText(text ? text : ""),
      fWidth(width),
      fSpacing(spacing),
      fType(type) {
    // A later button without the earlier ones is not shown, as on the original kit.
    for (const char* label : {button0, button1, button2}) {
        if (label == nullptr)
            break;
        fButtons.emplace_back(label);
    }
}

BAlert::~BAlert() {
    if (fDialog != nullptr) {
        // Its destruction must no longer reach this alert.
        QObject::disconnect(fDialog, &QObject::destroyed, nullptr, nullptr);
        fDialog->deleteLater();
    }
}

const char* BAlert::ButtonLabel(int32 index) const {
    if (index < 0 || index >= CountButtons())
        return nullptr;
    return fButtons[static_cast<size_t>(index)].c_str();
}

void BAlert::Build() {
    EnsureQtApplication();
    // Over the window it belongs to (transient for it, and gone with it), with a
    // title and a close box (which answers as Escape does), nothing to minimise
    // or maximise it by. Without the close function in its hints some window
    // managers offer no way at all to close it.
    fDialog = new QDialog(DialogParent(), Qt::Dialog | Qt::WindowTitleHint |
                                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    const QString title = QString::fromUtf8(fTitle.c_str());
    fDialog->setWindowTitle(title);
    // Wide enough that the window manager shows the whole title; title bars
    // often use a bold face.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    QObject::connect(fDialog, &QObject::destroyed, [this] { fDialog = nullptr; });
    auto* layout = new QVBoxLayout(fDialog);
    auto* row = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    if (fType == B_WARNING_ALERT)
        icon = QStyle::SP_MessageBoxWarning;
    else if (fType == B_STOP_ALERT)
        icon = QStyle::SP_MessageBoxCritical;
    if (fType != B_EMPTY_ALERT) {
        auto* image = new QLabel;
        image->setPixmap(fDialog->style()->standardIcon(icon).pixmap(32, 32));
        row->addWidget(image, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(QString::fromUtf8(fText.c_str()));
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int32 i = 0; i < CountButtons(); i++) {
        // Offset spacing sets the first button apart from the others.
        if (i == 1 && fSpacing == B_OFFSET_SPACING)
            buttons->addSpacing(20);
        auto* button = new QPushButton(QString::fromUtf8(fButtons[static_cast<size_t>(i)].c_str()));
        button->setAutoDefault(false);
        if (i == CountButtons() - 1)
            button->setDefault(true);
        QDialog* dialog = fDialog;
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, i] { dialog->done(kFirstButton + i); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarRoom;
    const QMargins margins = layout->contentsMargins();
    layout->addItem(new QSpacerItem(titleWidth - margins.left() - margins.right(), 0,
                                    QSizePolicy::Fixed, QSizePolicy::Minimum));
    // Its own size and no other: nothing for a window manager to maximise.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int32 BAlert::Go() {
    int32 button = -1;
    if (ShowHook* hook = CurrentShowHook(); hook != nullptr) {
        AlertUp up(nullptr);
        if (hook->AlertShown(*this, &button)) {
            delete this;
            return button;
        }
    }
    Build();
    // Modal by AlertUp rather than by Qt, which would drop a close request for
    // the window below instead of letting it be kept.
    AlertUp up(fDialog);
    int result = QDialog::Rejected;
    QEventLoop loop;
    QObject::connect(fDialog, &QDialog::finished, &loop, [&loop, &result](int r) {
        result = r;
        loop.quit();
    });
    // Gone with its window: the loop must not wait for it.
    QObject::connect(fDialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    fDialog->show();
    fDialog->activateWindow();
    // A nested loop: the caller's locks stay held until a button is pressed.
    loop.exec();
    const int32 answer = Answer(result, CountButtons());
    delete this;
    return answer;
}

status_t BAlert::Go(BInvoker* invoker) {
    int32 button = -1;
    if (ShowHook* hook = CurrentShowHook(); hook != nullptr && hook->AlertShown(*this, &button)) {
        Deliver(invoker, button);
        delete this;
        return B_OK;
    }
    Build();
    const int32 count = CountButtons();
    QObject::connect(fDialog, &QDialog::finished, fDialog, [this, invoker, count](int result) {
        const int32 which = Answer(result, count);
        if (which >= 0)
            Deliver(invoker, which);
        else
            delete invoker;
        delete this;
    });
    // Gone with its window before an answer: the alert goes too, and answers nothing.
    QObject::connect(fDialog, &QObject::destroyed, [this, invoker] {
        delete invoker;
        delete this;
    });
    fDialog->show();
    return B_OK;
}
