// The base of the controls: a view with a label, a 32-bit value, an enabled
// state, and a message it sends to its target when the user acts on it.
#pragma once

#include <string>

#include "platform/app/Invoker.h"
#include "platform/interface/ControlDefs.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/View.h"
#include "platform/support/SupportDefs.h"

class BMessage;

class BControl : public BView, public BInvoker {
public:
    // Takes over message (may be null).
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    ~BControl() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return fLabel.c_str(); }

    // A change of value redraws the control and calls ValueChanged; setting the
    // value it already has does nothing.
    virtual void SetValue(int32 value);
    int32 Value() const { return fValue; }

    // A disabled control ignores the mouse and draws dimmed.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    // Sends a copy of message, or of Message(), to the target; without a target
    // of its own, to the window the control is attached to.
    status_t Invoke(BMessage* message = nullptr) override;

protected:
    // After every change of value, by SetValue or by the user.
    virtual void ValueChanged();
    // Stores the value without redrawing and without ValueChanged.
    void SetValueNoUpdate(int32 value) { fValue = value; }

private:
    std::string fLabel;
    int32 fValue = 0;
    bool fEnabled = true;
};
