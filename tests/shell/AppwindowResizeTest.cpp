// Zooming the window: the view and its drawing view follow, and both colour
// controls are replaced by fresh ones that keep the user's colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/AppDefs.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/testing/UserInput.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shell_test::kTetra;
using shell_test::ReadBytes;
using shell_test::RunCommand;
using shell_test::ShellTest;

// Changes the size of the fixture's window through the zoom, the desktop state, ResizeTo and a
// direct FrameResized call, then checks the layout, the colours, the model's centre, a saved file
// and open colour dialogs. The usual path is to pick two colours that differ from the start ones,
// change the size and let ExpectFreshControls compare the window with its view and Color box. A
// size change makes new control objects, so the tests read the pointers from the window again
// afterwards. The helpers that zoom or open a dialog release the window's lock before they run the
// pending events.
constexpr rgb_color kPicked1 = {1, 2, 3, 255};
constexpr rgb_color kPicked2 = {4, 5, 6, 255};

// Checks that the Color box, the window and the view agree on the same two controls; a stale
// pointer in any of them fails here. The lower control's enabled state is left to the caller,
// because it depends on the fade switch.
void ExpectFreshControls(Appwindow* window, rgb_color upper, rgb_color lower) {
    BView* box = window->colorBox;
    // Guards the ChildAt calls below. A failed ASSERT leaves only this helper, so the calling test
    // goes on.
    ASSERT_EQ(box->CountChildren(), 2);
    // The lower control is child 0 and the upper one child 1, the same order as at start, so a
    // replacement has to add them in that order too.
    EXPECT_EQ(box->ChildAt(0), window->colorControl2);
    EXPECT_EQ(box->ChildAt(1), window->colorControl1);
    EXPECT_EQ(window->view->colorControl1, window->colorControl1);
    EXPECT_EQ(window->view->colorControl2, window->colorControl2);
    EXPECT_STREQ(window->colorControl1->Name(), "ColorControl1");
    EXPECT_STREQ(window->colorControl2->Name(), "ColorControl2");
    EXPECT_EQ(window->colorControl1->Frame().LeftTop(), BPoint(10, 17));
    EXPECT_EQ(window->colorControl2->Frame().LeftTop(), BPoint(10, 75));
    EXPECT_EQ(window->colorControl1->ValueAsColor(), upper);
    EXPECT_EQ(window->colorControl2->ValueAsColor(), lower);
    EXPECT_TRUE(window->colorControl1->IsEnabled());
    EXPECT_EQ(window->colorControl1->Window(), window);
    EXPECT_EQ(window->colorControl2->Window(), window);
}

// The title bar's maximise button, or its undoing.
void ZoomOnce(Appwindow* window) {
    window->Lock();
    window->Zoom();
    window->Unlock();
    kvarnel_testing::ProcessEvents();
}

// Opens the colour dialog of one of the controls, as a double click on its swatch does.
void OpenDialog(Appwindow* window, bool upper) {
    window->Lock();
    (upper ? window->colorControl1 : window->colorControl2)->OpenColorDialog();
    window->Unlock();
    kvarnel_testing::ProcessEvents();
}

// SetValue goes to the controls that exist now. Colours seen on other controls after a zoom must
// therefore have been carried over, since new controls with the start colours would show magenta
// and white.
void PickColours(Appwindow* window) {
    window->Lock();
    window->colorControl1->SetValue(kPicked1);
    window->colorControl2->SetValue(kPicked2);
    window->Unlock();
}

// The window gains 200 in width and 290 in height, and the view gains the same: 400 + 200 = 600
// and 311 + 290 = 601. The Zoom box keeps its size and top and moves 200 to the right, from 410 to
// 610. The third step shows that zooming works again after the way back.
TEST_F(ShellTest, ZoomGrowsTheViewAndBack) {
    struct Step {
        BRect window;
        BRect view;
        BRect zoomBox;
    };
    const Step steps[] = {
        {BRect(0, 0, 910, 620), BRect(0, 0, 600, 601), BRect(610, 10, 900, 80)},
        {BRect(0, 0, 710, 330), BRect(0, 0, 400, 311), BRect(410, 10, 700, 80)},
        {BRect(0, 0, 910, 620), BRect(0, 0, 600, 601), BRect(610, 10, 900, 80)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.window.right);
        PickColours(window);
        ZoomOnce(window);
        ASSERT_EQ(window->Bounds(), step.window);
        EXPECT_EQ(window->view->Bounds(), step.view);
        EXPECT_EQ(window->view->bitmapView->Bounds(), step.view);
        // The bitmap has one size for both layouts; only the view that shows it is resized.
        EXPECT_EQ(window->view->bitmap->Bounds(), BRect(0, 0, 600, 600));
        EXPECT_EQ(window->FindView("Zoom")->Frame(), step.zoomBox);
        EXPECT_EQ(window->menuBar->Frame().Width(), step.window.Width());
        ExpectFreshControls(window, kPicked1, kPicked2);
        EXPECT_TRUE(window->colorControl2->IsEnabled());
    }
}

// The desktop's screen in these tests is 1300 by 868: the zoomed window's 911 by
// 621 pixels sit 194 from the left and 123 from the top, the menu bar along
// the top. Restored, the window is as it was.
TEST_F(ShellTest, MaximisedOrFullScreenTheZoomedLayoutSitsInTheMiddle) {
    using kvarnel_testing::DesktopState;
    using kvarnel_testing::ShownFrame;
    // Each state starts from the normal layout, because the end of the round restores it and
    // checks it.
    for (DesktopState state : {DesktopState::kMaximised, DesktopState::kFullScreen}) {
        SCOPED_TRACE(state == DesktopState::kMaximised ? "maximised" : "full screen");
        PickColours(window);
        kvarnel_testing::SetDesktopState(window, state);
        // The window's own bounds are those of the plain zoom, not of the screen. Only the shown
        // frames below include the shift to the middle.
        ASSERT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
        EXPECT_EQ(window->view->Bounds(), BRect(0, 0, 600, 601));
        EXPECT_EQ(window->view->bitmapView->Bounds(), BRect(0, 0, 600, 601));
        EXPECT_EQ(window->FindView("Zoom")->Frame(), BRect(610, 10, 900, 80));
        ExpectFreshControls(window, kPicked1, kPicked2);
        // In the normal window the view is shown at (1, 17), so here it is at 194 + 1 = 195 and
        // 123 + 17 = 140. Its right and bottom edges follow from its size: 195 + 600 = 795 and 140
        // + 601 = 741.
        EXPECT_EQ(ShownFrame(window->view), BRect(195, 140, 795, 741));
        EXPECT_EQ(ShownFrame(window->FindView("Zoom")), BRect(804, 149, 1094, 219));
        // The menu bar isn't shifted with the layout but spans the screen. Edges are inclusive, so
        // 1300 pixels end at 1299.
        EXPECT_EQ(ShownFrame(window->menuBar), BRect(0, 0, 1299, 16));

        kvarnel_testing::SetDesktopState(window, DesktopState::kNormal);
        ASSERT_EQ(window->Bounds(), BRect(0, 0, 710, 330));
        EXPECT_EQ(window->view->Bounds(), BRect(0, 0, 400, 311));
        EXPECT_EQ(ShownFrame(window->view), BRect(1, 17, 401, 328));
        EXPECT_EQ(ShownFrame(window->menuBar), BRect(0, 0, 710, 16));
        ExpectFreshControls(window, kPicked1, kPicked2);
    }
}

// Fade colors is switched off before the resize, so the new lower control has to take its disabled
// state from the view's setting. It still keeps its colour, and the switch must then reach the new
// control, not the replaced one.
TEST_F(ShellTest, FreshLowerControlFollowsTheFadeSwitch) {
    Post(MENU_FADE);
    ASSERT_FALSE(window->view->fadeColors);
    window->Lock();
    window->ResizeTo(910, 620);
    window->Unlock();
    kvarnel_testing::ProcessEvents();
    ExpectFreshControls(window, {255, 0, 255, 255}, {255, 255, 255, 255});
    EXPECT_FALSE(window->colorControl2->IsEnabled());
    Post(MENU_FADE);
    EXPECT_TRUE(window->view->fadeColors);
    EXPECT_TRUE(window->fadeItem->IsMarked());
    EXPECT_TRUE(window->colorControl2->IsEnabled());
}

// Calls FrameResized directly with the size the window already has. The controls are replaced even
// so, and within the call, as no events are run before the checks.
TEST_F(ShellTest, SameSizeStillReplacesTheControlsAndKeepsTheColours) {
    PickColours(window);
    BColorControl* old1 = window->colorControl1;
    window->Lock();
    window->FrameResized(710, 330);
    window->Unlock();
    EXPECT_EQ(window->view->Bounds(), BRect(0, 0, 400, 311));
    // The old pointer is only compared, never followed, since its control has been replaced.
    EXPECT_NE(window->colorControl1, old1);
    ExpectFreshControls(window, kPicked1, kPicked2);
}

TEST_F(ShellTest, ModelTurnsInTheMiddleOfTheViewAtEverySize) {
    // Base centre (200 + (right - 400) / 2, 150 + (bottom - 311) / 2).
    const struct {
        // The view is 310 narrower and 19 lower than the window. For 712 by 333 its right is 402
        // and its bottom 314, which gives 200 + 1 = 201 and 150 + 3 / 2 = 151. The halves are cut
        // off, so 711 by 331 still has the centre of 710 by 330.
        float width, height;
        int32 x, y;
    } sizes[] = {{910, 620, 300, 295},
                 {710, 330, 200, 150},
                 {711, 331, 200, 150},
                 {712, 333, 201, 151},
                 {800, 500, 245, 235}};
    Load(Write("tetra.asc", kTetra));
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        window->Lock();
        // With the pulser stopped, the pulses posted below are the ones that move the centre, and
        // none comes between setting a value and checking it.
        StopViewPulser();
        window->ResizeTo(size.width, size.height);
        ASSERT_EQ(window->Bounds(), BRect(0, 0, size.width, size.height));
        DView* view = window->view;
        EXPECT_EQ(view->BaseCenterX(), size.x);
        EXPECT_EQ(view->BaseCenterY(), size.y);
        // Clears the centre so that the pulse itself has to write the expected values.
        view->centerX = 0;
        view->centerY = 0;
        window->Unlock();
        Post(B_PULSE);
        EXPECT_EQ(view->centerX, size.x);
        EXPECT_EQ(view->centerY, size.y);
        // Wandering at phase 1 goes 42 right and 33 down of the base centre.
        Post(MENU_MOVE);
        window->Lock();
        view->phaseX = 1;
        view->phaseY = 1;
        window->Unlock();
        Post(B_PULSE);
        EXPECT_EQ(view->centerX, size.x + 42);
        EXPECT_EQ(view->centerY, size.y + 33);
        // Reset puts it back in the middle at once.
        Post(MENU_RESET);
        EXPECT_EQ(view->centerX, size.x);
        EXPECT_EQ(view->centerY, size.y);
        // Reset must also end the wandering, because the next size expects a plain pulse to land
        // exactly on the base centre.
        EXPECT_FALSE(view->moveObject);
    }
}

// The saved file must equal the converter's output byte for byte. The upper control gives the end
// colour, 0, 128, 255 as 0080FF, and the lower one the start colour, 10, 20, 30 as 0A141E.
TEST_F(ShellTest, ZoomThenSaveWritesTheUsersColours) {
    const std::string model = Write("tetra.asc", kTetra);
    Load(model);
    window->Lock();
    window->colorControl1->SetValue(rgb_color{0, 128, 255, 255});
    window->colorControl2->SetValue(rgb_color{10, 20, 30, 255});
    window->Unlock();
    ZoomOnce(window);
    ASSERT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
    Save(dir, "zoomed.tumblor");
    const std::string convert = std::string(KVARNEL_BINARY_DIR) + "/tools/kvarnel-convert";
    EXPECT_EQ(ReadBytes(dir + "/zoomed.tumblor"),
              RunCommand(convert + " --start 0A141E --end 0080FF '" + model + "' - 2>/dev/null"));
}

// Each round zooms twice, out and back, so the second round starts from the normal size again.
TEST_F(ShellTest, ColourDialogOfAReplacedControlCloses) {
    for (bool upper : {false, true}) {
        SCOPED_TRACE(upper);
        OpenDialog(window, upper);
        ASSERT_EQ(kvarnel_testing::ShownColorDialogs(), 1);
        ZoomOnce(window);
        EXPECT_EQ(kvarnel_testing::ShownColorDialogs(), 0);
        // The new control opens a dialog of its own, which goes with it too.
        OpenDialog(window, upper);
        EXPECT_EQ(kvarnel_testing::ShownColorDialogs(), 1);
        ZoomOnce(window);
        EXPECT_EQ(kvarnel_testing::ShownColorDialogs(), 0);
    }
}

}  // namespace
