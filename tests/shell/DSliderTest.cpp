// The notifying slider: its fixed look, one message in two roles, and a direct
// call of the window's message hook at every refresh of its value text.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"
#include "shell/DSlider.h"

using kvarnel_testing::RecordingWindow;

namespace {

// Puts sliders into a recording window and checks what the window hears from them, along with the
// fixed look they are built with. The fixture makes a new window for each of its tests and closes
// it afterwards; a test adds a slider, shows the window, then sets values or works the mouse with
// the window locked. What the window receives collects in window->received. The message pointer
// tells the two ways of arrival apart: a direct call carries the slider's own message, a queued
// one a copy. Queued messages need ProcessEvents before they show up there, direct calls do not.
constexpr uint32 kChanged = 0x5A4F4F4D;  // 'ZOOM'

class DSliderTest : public ::testing::Test {
protected:
    void SetUp() override { window = new RecordingWindow(BRect(100, 100, 500, 300), "Sliders"); }
    void TearDown() override {
        // Quit is called with the window locked, as the BeOS window interface requires, and
        // disposes of the window, so there is no delete here. ProcessEvents then lets the closing
        // run to its end before the application object goes.
        window->Lock();
        window->Quit();
        kvarnel_testing::ProcessEvents();
    }

    DSlider* AddSlider(BMessage* message) {
        // The limits are 256 and 7592, so the values set by the tests (300, 4000 and 5000) lie
        // inside them and are kept as given. The window takes the slider as its child, so callers
        // do not delete it.
        auto* slider = new DSlider(BRect(10, 10, 280, 30), "", 256, 7592, "out", "in", 2, message);
        window->AddChild(slider);
        return slider;
    }

    BApplication app{"application/x-vnd.Kvarnel-slider-test"};
    RecordingWindow* window = nullptr;
};

// A light blue bar and a darker blue fill: both opaque, blue their strongest channel, the
// bar lighter than the fill in every channel so the filled part stands out.
TEST(DSliderColorsTest, LightBarDarkerFill) {
    for (const rgb_color& c : {LB, DB}) {
        EXPECT_EQ(c.alpha, 255);
        EXPECT_GT(c.blue, c.red);
        EXPECT_GT(c.blue, c.green);
    }
    EXPECT_GT(LB.red, DB.red);
    EXPECT_GT(LB.green, DB.green);
    EXPECT_GT(LB.blue, DB.blue);
}

TEST_F(DSliderTest, FixedLookFromTheConstructor) {
    // This slider is not added to the window, so the test deletes it itself. Its target is the
    // window all the same, and the text "X" comes back as the label while the name stays empty.
    DSlider* slider = new DSlider(BRect(10, 13, 93, 33), "X", 0, 20, "0", "max", 2, nullptr);
    EXPECT_STREQ(slider->Name(), "");
    EXPECT_STREQ(slider->Label(), "X");
    EXPECT_EQ(slider->Frame(), BRect(10, 13, 93, 33));
    // Neither start value is one of the expected limits, so a GetLimits that wrote nothing would
    // fail the checks.
    int32 min = -1, max = -1;
    slider->GetLimits(&min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(slider->Style(), B_BLOCK_THUMB);
    EXPECT_EQ(slider->ResizingMode(), B_FOLLOW_LEFT | B_FOLLOW_TOP);
    EXPECT_EQ(slider->Flags(), B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
    EXPECT_EQ(slider->HashMarks(), B_HASH_MARKS_BOTTOM);
    EXPECT_EQ(slider->HashMarkCount(), 2);
    EXPECT_STREQ(slider->MinLimitLabel(), "0");
    EXPECT_STREQ(slider->MaxLimitLabel(), "max");
    EXPECT_EQ(slider->BarColor(), LB);
    rgb_color fill = {};
    EXPECT_TRUE(slider->FillColor(&fill));
    EXPECT_EQ(fill, DB);
    EXPECT_EQ(slider->target, window);
    EXPECT_EQ(slider->UpdateText(), nullptr);
    delete slider;
}

TEST_F(DSliderTest, OneMessageInBothRoles) {
    auto* message = new BMessage(kChanged);
    DSlider* slider = AddSlider(message);
    // Pointers are compared, not contents: both roles must hold the very object passed in.
    EXPECT_EQ(slider->Message(), message);
    EXPECT_EQ(slider->ModificationMessage(), message);
    DSlider* silent = AddSlider(nullptr);
    EXPECT_EQ(silent->Message(), nullptr);
    EXPECT_EQ(silent->ModificationMessage(), nullptr);
}

TEST_F(DSliderTest, EveryTextRefreshCallsTheWindowDirectly) {
    auto* message = new BMessage(kChanged);
    DSlider* slider = AddSlider(message);
    window->Show();
    kvarnel_testing::ProcessEvents();
    // The first drawing: one call, on the window's own thread under its lock.
    ASSERT_EQ(window->received.size(), 1u);
    EXPECT_EQ(window->received[0].what, kChanged);
    EXPECT_EQ(window->received[0].message, message);
    EXPECT_TRUE(window->received[0].locked);

    window->Lock();
    slider->SetValue(4000);
    slider->SetValue(4000);  // no change, no refresh
    slider->SetValue(300);
    window->Unlock();
    // One call from the first drawing plus one each for 4000 and 300 makes three. The calls happen
    // inside SetValue, so they are recorded without ProcessEvents.
    ASSERT_EQ(window->received.size(), 3u);
    for (const auto& call : window->received) {
        EXPECT_EQ(call.message, message);
    }
    EXPECT_EQ(slider->Value(), 300);
}

TEST_F(DSliderTest, ReleaseAlsoPostsTheMessage) {
    DSlider* slider = AddSlider(new BMessage(kChanged));
    window->Show();
    kvarnel_testing::ProcessEvents();
    // The first drawing has already called the window, so the mouse's share is counted from here.
    const size_t before = window->received.size();
    window->Lock();
    slider->MouseDown(BPoint(20, 20));
    slider->MouseUp(BPoint(200, 20));
    window->Unlock();
    // Taken before ProcessEvents, so the queued messages are not yet in this number.
    const size_t direct = window->received.size() - before;
    EXPECT_GE(direct, 1u);
    kvarnel_testing::ProcessEvents();
    // The queued ones arrive as copies.
    ASSERT_GT(window->received.size(), before + direct);
    EXPECT_EQ(window->received.back().what, kChanged);
    EXPECT_NE(window->received.back().message, slider->ModificationMessage());
}

TEST_F(DSliderTest, WithoutMessageTheWindowHearsNothing) {
    DSlider* slider = AddSlider(nullptr);
    window->Show();
    kvarnel_testing::ProcessEvents();
    window->Lock();
    // The steps that bring direct and queued messages in the tests above, here with a null
    // message: neither way may deliver anything.
    slider->SetValue(5000);
    slider->MouseDown(BPoint(20, 20));
    slider->MouseUp(BPoint(200, 20));
    window->Unlock();
    kvarnel_testing::ProcessEvents();
    EXPECT_TRUE(window->received.empty());
    EXPECT_EQ(slider->UpdateText(), nullptr);
}

}  // namespace
