// The row of menus at the top of a window.
#pragma once

#include "platform/interface/Menu.h"

class QObject;

class BMenuBar : public BMenu {
public:
    // Without resizeToFit the bar keeps its frame whatever the font.
    BMenuBar(BRect frame, const char* name,
             uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
             menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    ~BMenuBar() override;

    void AttachedToWindow() override;

private:
    class ResizeWatcher;

    bool fResizeToFit;
    QObject* fResizeWatcher = nullptr;
};
