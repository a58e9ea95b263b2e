// Zooming the window: the view and its drawing view follow, and both colour
// controls are replaced by fresh ones at the default colours.
#include <gtest/gtest.h>

#include "platform/interface/Bitmap.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shell_test::ShellTest;

void ExpectFreshControls(Appwindow* window) {
    BView* box = window->colorBox;
    ASSERT_EQ(box->CountChildren(), 2);
    EXPECT_EQ(box->ChildAt(0), window->colorControl2);
    EXPECT_EQ(box->ChildAt(1), window->colorControl1);
    EXPECT_EQ(window->view->colorControl1, window->colorControl1);
    EXPECT_EQ(window->view->colorControl2, window->colorControl2);
    EXPECT_STREQ(window->colorControl1->Name(), "ColorControl1");
    EXPECT_STREQ(window->colorControl2->Name(), "ColorControl2");
    EXPECT_EQ(window->colorControl1->Frame().LeftTop(), BPoint(10, 17));
    EXPECT_EQ(window->colorControl2->Frame().LeftTop(), BPoint(10, 75));
    EXPECT_EQ(static_cast<uint32>(window->colorControl1->Value()), 0xFF00FF00u);
    EXPECT_EQ(static_cast<uint32>(window->colorControl2->Value()), 0xFFFFFF00u);
    EXPECT_TRUE(window->colorControl1->IsEnabled());
    EXPECT_EQ(window->colorControl1->Window(), window);
    EXPECT_EQ(window->colorControl2->Window(), window);
}

void PickColours(Appwindow* window) {
    window->Lock();
    window->colorControl1->SetValue(rgb_color{1, 2, 3, 255});
    window->colorControl2->SetValue(rgb_color{4, 5, 6, 255});
    window->Unlock();
}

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
        window->Lock();
        window->Zoom();
        window->Unlock();
        kvarnel_testing::ProcessEvents();
        ASSERT_EQ(window->Bounds(), step.window);
        EXPECT_EQ(window->view->Bounds(), step.view);
        EXPECT_EQ(window->view->bitmapView->Bounds(), step.view);
        EXPECT_EQ(window->view->bitmap->Bounds(), BRect(0, 0, 600, 600));
        EXPECT_EQ(window->FindView("Zoom")->Frame(), step.zoomBox);
        EXPECT_EQ(window->menuBar->Frame().Width(), step.window.Width());
        ExpectFreshControls(window);
        EXPECT_TRUE(window->colorControl2->IsEnabled());
    }
}

TEST_F(ShellTest, FreshLowerControlFollowsTheFadeSwitch) {
    Post(MENU_FADE);
    ASSERT_FALSE(window->view->fadeColors);
    window->Lock();
    window->ResizeTo(910, 620);
    window->Unlock();
    kvarnel_testing::ProcessEvents();
    ExpectFreshControls(window);
    EXPECT_FALSE(window->colorControl2->IsEnabled());
    Post(MENU_FADE);
    EXPECT_TRUE(window->view->fadeColors);
    EXPECT_TRUE(window->fadeItem->IsMarked());
    EXPECT_TRUE(window->colorControl2->IsEnabled());
}

TEST_F(ShellTest, SameSizeStillResetsTheColours) {
    PickColours(window);
    window->Lock();
    window->FrameResized(710, 330);
    window->Unlock();
    EXPECT_EQ(window->view->Bounds(), BRect(0, 0, 400, 311));
    ExpectFreshControls(window);
    // The next save uses the defaults too.
    EXPECT_EQ(window->colorControl1->ValueAsColor(), (rgb_color{255, 0, 255, 255}));
    EXPECT_EQ(window->colorControl2->ValueAsColor(), (rgb_color{255, 255, 255, 255}));
}

}  // namespace
