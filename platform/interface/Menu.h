// A list of items that pops up from a menu bar or from another menu.
#pragma once

#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/View.h"

class BMenuItem;
class BWindow;
class QWidget;

enum menu_layout : uint32 {
    B_ITEMS_IN_ROW = 0,
    B_ITEMS_IN_COLUMN = 1,
    B_ITEMS_IN_MATRIX = 2,
};

class BMenu : public BView {
public:
    // The name is the label the menu shows under in its bar or parent menu.
    explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    // Deletes its items, and with them their submenus.
    ~BMenu() override;

    // The menu takes over the item; false (and the caller keeps it) when the
    // item is null or already in a menu. Appends, or inserts at index.
    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    // Wraps submenu in a new item; false for null, for a menu bar or for a menu
    // already in a menu.
    bool AddItem(BMenu* submenu);
    bool AddItem(BMenu* submenu, int32 index);
    bool AddSeparatorItem();

    // Takes the item out; it is the caller's again.
    bool RemoveItem(BMenuItem* item);
    BMenuItem* RemoveItem(int32 index);

    int32 CountItems() const { return static_cast<int32>(fItems.size()); }
    // Null when out of range.
    BMenuItem* ItemAt(int32 index) const;
    int32 IndexOf(const BMenuItem* item) const;
    // Searches this menu and its submenus; null when none matches.
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;

    menu_layout Layout() const { return fLayout; }
    // The item that opens this menu, or null.
    BMenuItem* Superitem() const { return fSuperitem; }
    BMenu* Supermenu() const;

    // Platform use only: the Qt widget that shows the items.
    QWidget* ItemWidget() const { return fItemWidget; }

protected:
    // For the menu bar: no pop-up menu; the bar gives its own item widget.
    BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);
    void SetItemWidget(QWidget* widget) { fItemWidget = widget; }

private:
    friend class BMenuItem;

    // The window of the menu bar this menu hangs from, or null.
    BWindow* FindWindow() const;

    std::vector<BMenuItem*> fItems;
    menu_layout fLayout;
    QWidget* fItemWidget = nullptr;
    bool fOwnsItemWidget = false;
    BMenuItem* fSuperitem = nullptr;
};
