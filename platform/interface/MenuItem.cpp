#include "platform/interface/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QString>
#include <cctype>

#include "platform/app/Window.h"
#include "platform/interface/ControlDefs.h"
#include "platform/interface/Menu.h"
#include "platform/private/QtBridge.h"

namespace {

// A thread that holds the window's lock may change an item as the window thread
// would; the Qt side follows on the main thread, where Qt objects must be used.
template <typename Change>
void ChangeAction(QAction* action, Change change) {
    if (!action) {
        return;
    }
    if (kvarnel_private::IsMainThread()) {
        change(action);
    } else {
        QMetaObject::invokeMethod(
            action, [action, change] { change(action); }, Qt::QueuedConnection);
    }
}

}  // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : fLabel(label ? label : ""), fShortcut(shortcut), fModifiers(modifiers) {
    if (message) {
        SetMessage(message);
    }
    fAction = new QAction(kvarnel_private::MenuText(fLabel.c_str()));
    Init();
    ApplyShortcut();
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message) : fSubmenu(submenu) {
    if (message) {
        SetMessage(message);
    }
    auto* menu = submenu ? qobject_cast<QMenu*>(submenu->ItemWidget()) : nullptr;
    if (submenu && menu && !submenu->fSuperitem) {
        fLabel = submenu->Name();
        submenu->fSuperitem = this;
        fAction = menu->menuAction();
    } else {
        // Nothing to open: a plain item that owns what it was given.
        if (submenu) {
            fLabel = submenu->Name();
        }
        fAction = new QAction(kvarnel_private::MenuText(fLabel.c_str()));
        fAction->setEnabled(false);
        fEnabled = false;
    }
}

BMenuItem::BMenuItem(SeparatorTag) {
    fAction = new QAction();
    fAction->setSeparator(true);
}

BMenuItem::~BMenuItem() {
    if (fSuper) {
        fSuper->RemoveItem(this);
    }
    const bool actionIsSubmenus = fSubmenu && fSubmenu->fSuperitem == this;
    if (fSubmenu) {
        if (fSubmenu->fSuperitem == this) {
            fSubmenu->fSuperitem = nullptr;
        }
        // Deleting the submenu deletes its Qt menu and so its action.
        delete fSubmenu;
        fSubmenu = nullptr;
    }
    if (!actionIsSubmenus) {
        delete fAction;
    }
    fAction = nullptr;
}

void BMenuItem::Init() {
    QObject::connect(fAction, &QAction::triggered, fAction, [this] { Triggered(); });
}

void BMenuItem::Triggered() {
    // Qt flips a checkable action by itself; the mark changes only by SetMarked.
    if (fAction && fAction->isCheckable()) {
        fAction->setChecked(fMarked);
    }
    if (fEnabled) {
        Invoke();
    }
}

void BMenuItem::SetLabel(const char* label) {
    fLabel = label ? label : "";
    const QString text = kvarnel_private::MenuText(fLabel.c_str());
    ChangeAction(fAction, [text](QAction* action) { action->setText(text); });
}

void BMenuItem::SetEnabled(bool enabled) {
    fEnabled = enabled;
    ChangeAction(fAction, [enabled](QAction* action) { action->setEnabled(enabled); });
}

void BMenuItem::SetMarked(bool marked) {
    fMarked = marked;
    ChangeAction(fAction, [marked](QAction* action) {
        if (!action->isSeparator()) {
            // Only a marked item is checkable: an unmarked one shows no box at all.
            action->setCheckable(marked);
            action->setChecked(marked);
        }
    });
}

char BMenuItem::Shortcut(uint32* modifiers) const {
    if (modifiers) {
        *modifiers = fShortcut ? (fModifiers | B_COMMAND_KEY) : 0;
    }
    return fShortcut;
}

void BMenuItem::ApplyShortcut() {
    if (!fAction || fSubmenu) {
        return;
    }
    const int key = std::toupper(static_cast<unsigned char>(fShortcut));
    if (key <= 0x20 || key >= 0x7f) {
        fAction->setShortcut(QKeySequence());
        return;
    }
    Qt::KeyboardModifiers mods = Qt::ControlModifier;
    if (fModifiers & B_SHIFT_KEY) {
        mods |= Qt::ShiftModifier;
    }
    if (fModifiers & B_OPTION_KEY) {
        mods |= Qt::AltModifier;
    }
    fAction->setShortcut(QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))));
}

BWindow* BMenuItem::FindWindow() const {
    return fSuper ? fSuper->FindWindow() : nullptr;
}

status_t BMenuItem::Invoke(BMessage* message) {
    if (HasTarget()) {
        return BInvoker::Invoke(message);
    }
    BMessage* toSend = message ? message : Message();
    BWindow* window = FindWindow();
    if (!toSend || !window) {
        return B_BAD_VALUE;
    }
    return window->PostMessage(toSend);
}

BSeparatorItem::BSeparatorItem() : BMenuItem(SeparatorTag{}) {}

BSeparatorItem::~BSeparatorItem() = default;

void BSeparatorItem::SetEnabled(bool /*enabled*/) {}
