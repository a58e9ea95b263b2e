// An entry of a menu: a label, a message it posts when chosen, a Ctrl+letter
// shortcut, an enabled state and a mark. An item that holds a submenu opens it.
#pragma once

#include <string>

#include "platform/app/Invoker.h"
#include "platform/support/SupportDefs.h"

class BMenu;
class BMessage;
class BWindow;
class QAction;

class BMenuItem : public BInvoker {
public:
    // Takes over message (may be null). shortcut 0: none; a letter is taken
    // without regard to case. modifiers (B_SHIFT_KEY, B_OPTION_KEY) come on
    // top of the command key.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // Takes over submenu; the item's label is the submenu's name.
    explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    // Leaves its menu first; deletes its submenu.
    ~BMenuItem() override;

    void SetLabel(const char* label);
    const char* Label() const { return fLabel.c_str(); }

    // A disabled item cannot be chosen, by the mouse or by its shortcut.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    // Choosing an item does not change its mark; whoever handles the message does.
    void SetMarked(bool marked);
    bool IsMarked() const { return fMarked; }

    char Shortcut(uint32* modifiers = nullptr) const;

    BMenu* Submenu() const { return fSubmenu; }
    // The menu the item is in, or null.
    BMenu* Menu() const { return fSuper; }

    // Sends a copy of message, or of Message(), to the target; without a target
    // of its own, posts it to the window the item's menu bar is in.
    status_t Invoke(BMessage* message = nullptr) override;

    // Platform use only.
    QAction* Action() const { return fAction; }

protected:
    // For separators: an item with no label and no message.
    struct SeparatorTag {};
    explicit BMenuItem(SeparatorTag);

private:
    friend class BMenu;

    void Init();
    void Triggered();
    void ApplyShortcut();
    BWindow* FindWindow() const;

    std::string fLabel;
    BMenu* fSubmenu = nullptr;
    BMenu* fSuper = nullptr;
    QAction* fAction = nullptr;  // owned unless it is the submenu's
    char fShortcut = 0;
    uint32 fModifiers = 0;
    bool fEnabled = true;
    bool fMarked = false;
};

// A line between groups of items.
class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem();
    ~BSeparatorItem() override;

    // A separator is never chosen.
    void SetEnabled(bool enabled) override;
};
