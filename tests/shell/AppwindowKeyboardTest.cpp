// The window from the keyboard and the mouse wheel: nothing takes the focus by
// itself, Tab goes through the four sliders and both colour controls, and each
// of them changes from the keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/interface/ColorControl.h"
#include "platform/testing/UserInput.h"
#include "shell/DSlider.h"
#include "tests/shell/ShellFixture.h"

namespace {

using kvarnel_testing::FocusedView;
using kvarnel_testing::Key;
using kvarnel_testing::PressKey;
using shell_test::kTetra;
using shell_test::ShellTest;

std::vector<BView*> TabOrder(Appwindow* window) {
    return {window->zoomSlider, window->xSlider,       window->ySlider,
            window->zSlider,    window->colorControl1, window->colorControl2};
}

TEST_F(ShellTest, NoControlHasTheFocusUntilTheUserGivesIt) {
    kvarnel_testing::Activate(window);
    EXPECT_EQ(FocusedView(window), nullptr);
    // So a stray key changes nothing.
    for (Key key : {Key::kEnd, Key::kLeft, Key::kPageUp, Key::kHome}) {
        PressKey(window, key);
    }
    EXPECT_EQ(window->zoomSlider->Value(), 3968);
    EXPECT_EQ(window->view->zoomDistance, 3968);
    EXPECT_EQ(window->xSlider->Value(), 2);
}

TEST_F(ShellTest, TabReachesEverySliderAndBothColourControls) {
    kvarnel_testing::Activate(window);
    for (int zoom = 0; zoom < 3; zoom++) {
        SCOPED_TRACE(zoom);
        // Also the controls that replaced the first ones.
        const std::vector<BView*> order = TabOrder(window);
        for (int round = 0; round < 2; round++) {
            for (BView* expected : order) {
                PressKey(window, Key::kTab);
                EXPECT_EQ(FocusedView(window), expected) << expected->Name();
            }
        }
        // Back to one of the colour controls, on its blue; a zoom hands its
        // focus and its channel to the new one.
        PressKey(window, Key::kShiftTab);
        if (zoom == 1) {
            PressKey(window, Key::kTab);
        }
        PressKey(window, Key::kDown);
        PressKey(window, Key::kDown);
        BColorControl* focused = static_cast<BColorControl*>(FocusedView(window));
        ASSERT_EQ(focused->KeyChannel(), 2);
        window->Lock();
        window->Zoom();
        window->Unlock();
        kvarnel_testing::ProcessEvents();
        EXPECT_EQ(FocusedView(window), zoom == 1 ? window->colorControl2 : window->colorControl1);
        EXPECT_EQ(static_cast<BColorControl*>(FocusedView(window))->KeyChannel(), 2);
        if (zoom != 1) {
            PressKey(window, Key::kTab);
        }
        EXPECT_EQ(FocusedView(window), window->colorControl2);
    }
    // With Fade colors off the lower control is out of reach, like the mouse;
    // when it had the focus, the focus goes on to the next control.
    Post(MENU_FADE);
    EXPECT_EQ(FocusedView(window), window->zoomSlider);
    PressKey(window, Key::kShiftTab);
    EXPECT_EQ(FocusedView(window), window->colorControl1);
    std::vector<BView*> order = TabOrder(window);
    order.pop_back();
    for (int round = 0; round < 2; round++) {
        for (BView* expected : order) {
            PressKey(window, Key::kTab);
            EXPECT_EQ(FocusedView(window), expected) << expected->Name();
        }
    }
}

TEST_F(ShellTest, ZoomFromTheKeyboardAndTheWheelInVisibleSteps) {
    const struct {
        const char* what;
        Key key;
        int notches;  // 0: the key
        int32 value;
    } steps[] = {
        {"arrow right", Key::kRight, 0, 4041}, {"arrow left", Key::kLeft, 0, 3968},
        {"page up", Key::kPageUp, 0, 4334},    {"page down", Key::kPageDown, 0, 3968},
        {"wheel up", Key::kTab, 2, 4114},      {"wheel down", Key::kTab, -1, 4041},
        {"end", Key::kEnd, 0, 7592},           {"home", Key::kHome, 0, 256},
    };
    kvarnel_testing::Activate(window);
    PressKey(window, Key::kTab);
    ASSERT_EQ(FocusedView(window), window->zoomSlider);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.notches != 0) {
            kvarnel_testing::TurnWheel(window->zoomSlider, step.notches);
        } else {
            PressKey(window, step.key);
        }
        EXPECT_EQ(window->zoomSlider->Value(), step.value);
        EXPECT_EQ(window->view->zoomDistance, 7936 - step.value);
    }
    // The wheel turns a rotation slider too, without the focus.
    kvarnel_testing::TurnWheel(window->zSlider, 3);
    EXPECT_EQ(window->zSlider->Value(), 4);
    EXPECT_EQ(FocusedView(window), window->zoomSlider);
}

TEST_F(ShellTest, ColourControlsFromTheKeyboardReachTheSavedFile) {
    const std::string model = Write("tetra.asc", kTetra);
    Load(model);
    kvarnel_testing::Activate(window);
    for (int i = 0; i < 5; i++) {
        PressKey(window, Key::kTab);
    }
    ASSERT_EQ(FocusedView(window), window->colorControl1);
    // Magenta to 0080FF: red to 0, green up 8 pages, blue stays.
    for (Key key : {Key::kHome, Key::kDown}) {
        PressKey(window, key);
    }
    for (int i = 0; i < 8; i++) {
        PressKey(window, Key::kPageUp);
    }
    PressKey(window, Key::kTab);
    ASSERT_EQ(FocusedView(window), window->colorControl2);
    // White to 0A141E would take long; one step on each channel shows the way.
    PressKey(window, Key::kLeft);
    PressKey(window, Key::kDown);
    PressKey(window, Key::kPageDown);
    EXPECT_EQ(window->colorControl1->ValueAsColor(), (rgb_color{0, 128, 255, 255}));
    EXPECT_EQ(window->colorControl2->ValueAsColor(), (rgb_color{254, 239, 255, 255}));
    Save(dir, "keys.tumblor");
    const std::string convert = std::string(KVARNEL_BINARY_DIR) + "/tools/kvarnel-convert";
    EXPECT_EQ(shell_test::ReadBytes(dir + "/keys.tumblor"),
              shell_test::RunCommand(convert + " --start FEEFFF --end 0080FF '" + model +
                                     "' - 2>/dev/null"));
}

}  // namespace
