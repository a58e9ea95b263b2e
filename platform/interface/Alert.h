// A small modal box with a text and up to three buttons.
//
// Alerts are made with new: Go() and Go(invoker) delete the alert themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class BInvoker;
class QDialog;

enum button_width : uint32 {
    B_WIDTH_AS_USUAL = 0,
    B_WIDTH_FROM_WIDEST = 1,
    B_WIDTH_FROM_LABEL = 2,
};

enum button_spacing : uint32 {
    B_EVEN_SPACING = 0,
    B_OFFSET_SPACING = 1,
};

enum alert_type : uint32 {
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT = 1,
    B_IDEA_ALERT = 2,
    B_WARNING_ALERT = 3,
    B_STOP_ALERT = 4,
};

class BAlert {
public:
    // Buttons from left to right; the last one given is the default (Enter).
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
           alert_type type = B_INFO_ALERT);
    BAlert(const char* title, const char* text, const char* button0, const char* button1,
           const char* button2, button_width width, button_spacing spacing, alert_type type);
    ~BAlert();

    BAlert(const BAlert&) = delete;
    BAlert& operator=(const BAlert&) = delete;

    // Main thread. Shows the alert modally and returns the index of the button
    // pressed (-1 if the box was closed otherwise), then deletes the alert. The
    // caller's locks, the window's among them, stay held meanwhile.
    int32 Go();
    // Main thread. Returns B_OK at once; the alert deletes itself when answered
    // and then sends a copy of the invoker's message with the int32 "which"
    // (the button's index) to its target, when invoker is not null.
    status_t Go(BInvoker* invoker);

    const char* Title() const { return fTitle.c_str(); }
    const char* Text() const { return fText.c_str(); }
    int32 CountButtons() const { return static_cast<int32>(fButtons.size()); }
    // null for an index out of range.
    const char* ButtonLabel(int32 index) const;
    alert_type Type() const { return fType; }
    button_spacing Spacing() const { return fSpacing; }

    // Platform use only: the dialog, once Go has built it.
    QDialog* Dialog() const { return fDialog; }

private:
    void Build();

    std::string fTitle;
    std::string fText;
    std::vector<std::string> fButtons;
    button_width fWidth;
    button_spacing fSpacing;
    alert_type fType;
    QDialog* fDialog = nullptr;
};
