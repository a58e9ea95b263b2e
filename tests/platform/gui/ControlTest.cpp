// The control base: value and enabled state, and where Invoke sends the
// message: the window by default, the target once one is set.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Control.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::RecordingWindow;

namespace {

constexpr uint32 kPress = 0x50524553;  // 'PRES'
constexpr uint32 kOther = 0x4F544852;  // 'OTHR'

// A control that counts the hook every change of value calls.
class HookedControl : public BControl {
public:
    explicit HookedControl(BMessage* message)
        : BControl(BRect(0, 0, 50, 20), "hooked", "Press", message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                   B_WILL_DRAW) {}
    int changes = 0;

protected:
    void ValueChanged() override { changes++; }
};

class ControlTest : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-control-test"};
};

TEST_F(ControlTest, ValueEnabledAndLabel) {
    HookedControl control(nullptr);
    EXPECT_EQ(control.Value(), 0);
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_STREQ(control.Label(), "Press");
    control.SetValue(7);
    control.SetValue(7);
    control.SetValue(-3);
    EXPECT_EQ(control.Value(), -3);
    EXPECT_EQ(control.changes, 2) << "setting the same value is no change";
    control.SetEnabled(false);
    EXPECT_FALSE(control.IsEnabled());
    control.SetEnabled(true);
    EXPECT_TRUE(control.IsEnabled());
    control.SetLabel(nullptr);
    EXPECT_STREQ(control.Label(), "");
}

TEST_F(ControlTest, InvokeGoesToTheWindowUnlessATargetIsSet) {
    auto* home = new RecordingWindow(BRect(100, 100, 300, 200), "home");
    auto* other = new RecordingWindow(BRect(100, 100, 300, 200), "other");
    auto* control = new HookedControl(new BMessage(kPress));

    // Not attached and no target: nowhere to go.
    EXPECT_EQ(control->Invoke(), B_BAD_VALUE);

    home->AddChild(control);
    EXPECT_EQ(control->Invoke(), B_OK);
    BMessage extra(kOther);
    EXPECT_EQ(control->Invoke(&extra), B_OK);
    ProcessEvents();
    EXPECT_EQ(home->Whats(), (std::vector<uint32>{kPress, kOther}));
    EXPECT_TRUE(home->AllLocked());

    control->SetTarget(other);
    EXPECT_EQ(control->Invoke(), B_OK);
    ProcessEvents();
    EXPECT_EQ(other->Whats(), (std::vector<uint32>{kPress}));
    EXPECT_EQ(home->received.size(), 2u);
    EXPECT_TRUE(other->AllLocked());

    // Without a message there is nothing to send.
    control->SetMessage(nullptr);
    EXPECT_EQ(control->Invoke(), B_BAD_VALUE);

    home->Lock();
    home->Quit();
    other->Lock();
    other->Quit();
}

}  // namespace
