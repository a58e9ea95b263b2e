// A freshly built view: its start values, its offscreen surface and the
// drawing view attached to it.
#include "platform/interface/Bitmap.h"
#include "platform/interface/InterfaceDefs.h"
#include "tests/view/ViewFixture.h"
#include "view/StartValues.h"

TEST(DView, StartValuesAndSurfaceWhateverTheFrame) {
    const BRect frames[] = {BRect(0, 0, 400, 311), BRect(0, 0, 11, 7), BRect(0, 0, 600, 601)};
    for (const BRect& frame : frames) {
        SCOPED_TRACE(frame.right);
        DView view(frame);
        EXPECT_EQ(view.Frame(), frame);
        EXPECT_EQ(view.ResizingMode(), B_FOLLOW_ALL_SIDES);
        EXPECT_EQ(view.Flags(), B_WILL_DRAW);
        EXPECT_EQ(view.ViewColor(), B_TRANSPARENT_COLOR);

        // The switches as the window's menu marks start: fading, wireframe, standing still.
        EXPECT_TRUE(view.fadeColors);
        EXPECT_TRUE(view.wireframe);
        EXPECT_FALSE(view.moveObject);
        // Unturned, not wandering, about the start centre at the start distance, whatever
        // the frame: the first frame a window shows is the same at any size.
        for (float still : {view.angleX, view.angleY, view.angleZ, view.phaseX, view.phaseY})
            EXPECT_EQ(still, 0.0f);
        EXPECT_EQ(view.centerX, kStartCenterX);
        EXPECT_EQ(view.centerY, kStartCenterY);
        EXPECT_EQ(view.zoomDistance, kStartZoomDistance);
        if (frame == BRect(0, 0, kStartViewRight, kStartViewBottom)) {
            EXPECT_EQ(view.centerX, view.BaseCenterX());  // Reset would not move it
            EXPECT_EQ(view.centerY, view.BaseCenterY());
        }
        // No model, and nothing of the window's reached until the window hands it over.
        EXPECT_EQ(view.vertexCount, 0);
        EXPECT_EQ(view.faceCount, 0);
        EXPECT_EQ(view.vertexTable, nullptr);
        EXPECT_EQ(view.faceTable, nullptr);
        for (const void* reference :
             {static_cast<const void*>(view.xSlider), static_cast<const void*>(view.ySlider),
              static_cast<const void*>(view.zSlider), static_cast<const void*>(view.colorControl1),
              static_cast<const void*>(view.colorControl2)})
            EXPECT_EQ(reference, nullptr);

        // 601 by 601 pixels of 8 bits, all black, whatever the view's size.
        ASSERT_NE(view.bitmap, nullptr);
        ASSERT_TRUE(view.bitmap->IsValid());
        EXPECT_EQ(view.bitmap->Bounds(), BRect(0, 0, 600, 600));
        EXPECT_EQ(view.bitmap->ColorSpace(), B_CMAP8);
        EXPECT_GE(view.bitmap->BytesPerRow(), 601);
        const uint8* bits = static_cast<const uint8*>(view.bitmap->Bits());
        int lit = 0;
        for (int32 i = 0; i < view.bitmap->BitsLength(); i++)
            lit += bits[i] != 0;
        EXPECT_EQ(lit, 0);

        // The drawing view covers the same frame inside the bitmap, at pen size 1.
        ASSERT_NE(view.bitmapView, nullptr);
        EXPECT_EQ(view.bitmap->CountChildren(), 1);
        EXPECT_EQ(view.bitmap->ChildAt(0), view.bitmapView);
        EXPECT_EQ(view.bitmapView->Bitmap(), view.bitmap);
        EXPECT_EQ(view.bitmapView->Frame(), frame);
        EXPECT_EQ(view.bitmapView->PenSize(), 1.0f);
        EXPECT_FALSE(view.bitmap->IsLocked());
    }
}
