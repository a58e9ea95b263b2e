#include "platform/interface/Menu.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QString>
#include <algorithm>
#include <cstring>

#include "platform/interface/ControlDefs.h"
#include "platform/interface/MenuItem.h"

namespace kvarnel_private {

// Qt reads '&' as a mnemonic marker; menu labels show it as it is.
QString MenuText(const char* label) {
    return QString::fromUtf8(label ? label : "").replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QFont MenuFont() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

}  // namespace kvarnel_private

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0.0f, 0.0f, 0.0f, 0.0f), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fLayout(layout),
      fOwnsItemWidget(true) {
    auto* menu = new QMenu(kvarnel_private::MenuText(name));
    menu->setFont(kvarnel_private::MenuFont());
    fItemWidget = menu;
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags), fLayout(layout) {}

BMenu::~BMenu() {
    std::vector<BMenuItem*> items;
    items.swap(fItems);
    for (BMenuItem* item : items) {
        item->fSuper = nullptr;
        delete item;
    }
    if (fSuperitem) {
        // Deleted while still hanging from an item: that item loses its submenu.
        fSuperitem->fSubmenu = nullptr;
        fSuperitem->fAction = nullptr;
        fSuperitem = nullptr;
    }
    if (fOwnsItemWidget) {
        delete fItemWidget;
    }
    fItemWidget = nullptr;
}

bool BMenu::AddItem(BMenuItem* item) {
    return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index) {
    if (!item || item->fSuper || index < 0 || index > CountItems()) {
        return false;
    }
    if (item->fSubmenu == this) {
        return false;
    }
    fItems.insert(fItems.begin() + index, item);
    item->fSuper = this;
    if (fItemWidget && item->fAction) {
        QAction* before = nullptr;
        if (index + 1 < CountItems()) {
            before = fItems[static_cast<size_t>(index) + 1]->fAction;
        }
        fItemWidget->insertAction(before, item->fAction);
    }
    return true;
}

bool BMenu::AddItem(BMenu* submenu) {
    return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index) {
    if (!submenu || submenu == this || submenu->fSuperitem ||
        !qobject_cast<QMenu*>(submenu->fItemWidget) || index < 0 || index > CountItems()) {
        return false;
    }
    auto* item = new BMenuItem(submenu);
    if (!AddItem(item, index)) {
        // Give the submenu back to the caller untouched.
        item->fSubmenu = nullptr;
        item->fAction = nullptr;
        submenu->fSuperitem = nullptr;
        delete item;
        return false;
    }
    return true;
}

bool BMenu::AddSeparatorItem() {
    auto* item = new BSeparatorItem();
    if (!AddItem(item)) {
        delete item;
        return false;
    }
    return true;
}

bool BMenu::RemoveItem(BMenuItem* item) {
    const auto it = std::find(fItems.begin(), fItems.end(), item);
    if (!item || it == fItems.end()) {
        return false;
    }
    fItems.erase(it);
    if (fItemWidget && item->fAction) {
        fItemWidget->removeAction(item->fAction);
    }
    item->fSuper = nullptr;
    return true;
}

BMenuItem* BMenu::RemoveItem(int32 index) {
    BMenuItem* item = ItemAt(index);
    if (item) {
        RemoveItem(item);
    }
    return item;
}

BMenuItem* BMenu::ItemAt(int32 index) const {
    if (index < 0 || index >= CountItems()) {
        return nullptr;
    }
    return fItems[static_cast<size_t>(index)];
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
    const auto it = std::find(fItems.begin(), fItems.end(), item);
    return it == fItems.end() ? -1 : static_cast<int32>(it - fItems.begin());
}

BMenuItem* BMenu::FindItem(const char* label) const {
    if (!label) {
        return nullptr;
    }
    for (BMenuItem* item : fItems) {
        if (std::strcmp(item->Label(), label) == 0) {
            return item;
        }
        if (item->Submenu()) {
            if (BMenuItem* found = item->Submenu()->FindItem(label)) {
                return found;
            }
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const {
    for (BMenuItem* item : fItems) {
        if (item->Message() && item->Command() == command) {
            return item;
        }
        if (item->Submenu()) {
            if (BMenuItem* found = item->Submenu()->FindItem(command)) {
                return found;
            }
        }
    }
    return nullptr;
}

BMenu* BMenu::Supermenu() const {
    return fSuperitem ? fSuperitem->Menu() : nullptr;
}

BWindow* BMenu::FindWindow() const {
    for (const BMenu* menu = this; menu; menu = menu->Supermenu()) {
        if (BWindow* window = menu->Window()) {
            return window;
        }
    }
    return nullptr;
}
