// Bitmaps: their geometry, and drawing through views into their 8-bit pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"
#include "platform/raster/ColorMap.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kGreen = {0, 255, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// One character per pixel: '.' black, R G B W for those colours, '?' otherwise.
std::string Picture(const BBitmap& bitmap) {
    const ColorMap& map = ColorMap::Default();
    const auto* bits = static_cast<const uint8*>(bitmap.Bits());
    std::string out;
    for (int32 y = 0; y <= static_cast<int32>(bitmap.Bounds().bottom); y++) {
        for (int32 x = 0; x <= static_cast<int32>(bitmap.Bounds().right); x++) {
            const rgb_color c = map.ColorForIndex(bits[y * bitmap.BytesPerRow() + x]);
            char ch = '?';
            if (c == map.ColorForIndex(ColorMap::kBlack))
                ch = '.';
            else if (c == kRed)
                ch = 'R';
            else if (c == kGreen)
                ch = 'G';
            else if (c == kBlue)
                ch = 'B';
            else if (c == kWhite)
                ch = 'W';
            out += ch;
        }
        out += '\n';
    }
    return out;
}

TEST(Bitmap, GeometryByTable) {
    struct Case {
        BRect bounds;
        color_space space;
        status_t status;
        BRect expectedBounds;
        int32 bytesPerRow;
        int32 length;
    };
    const Case cases[] = {
        {BRect(0, 0, 600, 600), B_CMAP8, B_OK, BRect(0, 0, 600, 600), 604, 604 * 601},
        {BRect(0, 0, 0, 0), B_CMAP8, B_OK, BRect(0, 0, 0, 0), 4, 4},
        {BRect(10, 20, 17, 22), B_CMAP8, B_OK, BRect(0, 0, 7, 2), 8, 24},
        {BRect(0, 0, 9, 9), B_RGB32, B_BAD_VALUE, BRect(), 0, 0},
        {BRect(5, 5, 4, 4), B_CMAP8, B_BAD_VALUE, BRect(), 0, 0},
        {BRect(0, 0, 1e9f, 10), B_CMAP8, B_BAD_VALUE, BRect(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds.right);
        BBitmap bitmap(c.bounds, c.space, true);
        EXPECT_EQ(bitmap.InitCheck(), c.status);
        EXPECT_EQ(bitmap.Bounds(), c.expectedBounds);
        EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
        EXPECT_EQ(bitmap.BitsLength(), c.length);
        EXPECT_EQ(bitmap.Bits() != nullptr, c.status == B_OK);
        if (c.status == B_OK) {
            EXPECT_EQ(bitmap.ColorSpace(), B_CMAP8);
            const auto* bits = static_cast<const uint8*>(bitmap.Bits());
            EXPECT_EQ(std::count(bits, bits + bitmap.BitsLength(), 0), bitmap.BitsLength());
        }
    }
}

TEST(Bitmap, GoldenFrameClippedToTheDrawingView) {
    BBitmap bitmap(BRect(0, 0, 15, 9), B_CMAP8, true);
    // The drawing view is smaller than the bitmap: nothing lands outside it.
    auto* view = new BView(BRect(0, 0, 11, 7), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    bitmap.Lock();
    bitmap.AddChild(view);
    view->SetHighColor(kRed);
    view->FillRect(BRect(2, 2, 2, 2));  // equal corners: one pixel
    view->SetHighColor(kGreen);
    view->FillRect(BRect(9, 0, 14, 1));  // crosses the view's right edge
    view->SetHighColor(kBlue);
    view->StrokeTriangle(BPoint(1, 4), BPoint(4, 4), BPoint(1, 7));
    view->SetHighColor(kWhite);
    // Corners near 2^19, as the projection can make: one edge crosses the view.
    view->StrokeTriangle(BPoint(-524288, 6), BPoint(524288, 6), BPoint(0, -524288));
    view->StrokeTriangle(BPoint(-524288, -524288), BPoint(524288, -524288),
                         BPoint(524288, -500000));   // wholly outside
    view->StrokeLine(BPoint(13, 8), BPoint(15, 8));  // in the bitmap, outside the view
    view->Sync();
    bitmap.Unlock();
    EXPECT_EQ(Picture(bitmap),
              ".........GGG....\n"
              ".........GGG....\n"
              "..R.............\n"
              "................\n"
              ".BBBB...........\n"
              ".B.B............\n"
              "WWWWWWWWWWWW....\n"
              ".B..............\n"
              "................\n"
              "................\n");
}

TEST(Bitmap, GoldenFrameOfOffsetAndNestedViews) {
    BBitmap bitmap(BRect(0, 0, 11, 7), B_CMAP8, true);
    auto* view = new BView(BRect(4, 2, 9, 5), "", B_FOLLOW_NONE, B_WILL_DRAW);
    auto* child = new BView(BRect(1, 1, 2, 2), "", B_FOLLOW_NONE, B_WILL_DRAW);
    bitmap.AddChild(view);
    view->AddChild(child);
    EXPECT_EQ(child->Bitmap(), &bitmap);
    EXPECT_EQ(child->Window(), nullptr);
    bitmap.Lock();
    view->SetHighColor(kBlue);
    view->FillRect(BRect(-100, -100, 100, 100));
    child->SetHighColor(kRed);
    child->FillRect(BRect(0, 0, 0, 0));
    child->SetHighColor(kWhite);
    child->FillRect(BRect(1, -5, 1, 50));  // clipped to the child's bounds
    bitmap.Unlock();
    EXPECT_EQ(Picture(bitmap),
              "............\n"
              "............\n"
              "....BBBBBB..\n"
              "....BRWBBB..\n"
              "....BBWBBB..\n"
              "....BBBBBB..\n"
              "............\n"
              "............\n");
}

TEST(Bitmap, ResizingTheDrawingViewMovesTheClip) {
    BBitmap bitmap(BRect(0, 0, 9, 5), B_CMAP8, true);
    auto* view = new BView(BRect(0, 0, 3, 3), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    bitmap.AddChild(view);
    bitmap.Lock();
    view->SetHighColor(kGreen);
    view->FillRect(BRect(0, 0, 100, 100));
    view->ResizeTo(7, 4);
    view->SetHighColor(kRed);
    view->StrokeLine(BPoint(0, 4), BPoint(100, 4));
    bitmap.Unlock();
    EXPECT_EQ(Picture(bitmap),
              "GGGG......\n"
              "GGGG......\n"
              "GGGG......\n"
              "GGGG......\n"
              "RRRRRRRR..\n"
              "..........\n");
}

TEST(Bitmap, RequestedColoursBecomeTheNearestOfTheMap) {
    struct Case {
        rgb_color request;
        rgb_color shown;
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 0, 255, 255}, {255, 0, 255, 255}},  // the first colour control's
        {{250, 6, 249, 255}, {255, 0, 255, 255}},
        {{128, 128, 128, 255}, {136, 136, 136, 255}},  // a grey of the ramp
        {{255, 191, 255, 255}, {255, 204, 255, 255}},  // a fade step between cube levels
        {{0, 140, 225, 0}, {0, 153, 204, 255}},        // alpha plays no part
    };
    BBitmap bitmap(BRect(0, 0, 0, 0), B_CMAP8, true);
    auto* view = new BView(BRect(0, 0, 0, 0), "", B_FOLLOW_NONE, B_WILL_DRAW);
    bitmap.AddChild(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.request.red) << "," << int(c.request.green) << ","
                                        << int(c.request.blue));
        view->SetHighColor(c.request);
        view->FillRect(BRect(0, 0, 0, 0));
        const uint8 index = *static_cast<uint8*>(bitmap.Bits());
        EXPECT_EQ(ColorMap::Default().ColorForIndex(index), c.shown);
    }
}

TEST(Bitmap, ImageSharesThePixelsWithTheMapAsColourTable) {
    BBitmap bitmap(BRect(0, 0, 600, 600), B_CMAP8, true);
    const QImage* image = bitmap.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_Indexed8);
    EXPECT_EQ(image->size(), QSize(601, 601));
    EXPECT_EQ(image->bytesPerLine(), 604);
    EXPECT_EQ(image->constBits(), bitmap.Bits());
    ASSERT_EQ(image->colorCount(), 256);
    for (int i = 0; i < 256; i++) {
        const rgb_color c = ColorMap::Default().ColorForIndex(static_cast<uint8>(i));
        EXPECT_EQ(image->color(i), qRgb(c.red, c.green, c.blue));
    }
    static_cast<uint8*>(bitmap.Bits())[604 * 7 + 5] = 42;
    EXPECT_EQ(bitmap.Image()->pixelIndex(5, 7), 42);
    BBitmap invalid(BRect(0, 0, 1, 1), B_RGB32);
    EXPECT_EQ(invalid.Image(), nullptr);
}

class CountedView : public BView {
public:
    explicit CountedView(int* deaths)
        : BView(BRect(0, 0, 3, 3), "", B_FOLLOW_NONE, 0), deaths(deaths) {}
    ~CountedView() override { ++*deaths; }
    int* deaths;
};

TEST(Bitmap, ViewsOnlyWhenAcceptedAndDeletedWithTheBitmap) {
    int deaths = 0;
    auto* refused = new CountedView(&deaths);
    {
        BBitmap plain(BRect(0, 0, 3, 3), B_CMAP8, false);
        plain.AddChild(refused);
        EXPECT_EQ(plain.CountChildren(), 0);
        EXPECT_EQ(refused->Bitmap(), nullptr);
        // Drawing on an unattached view goes nowhere.
        refused->FillRect(BRect(0, 0, 3, 3));
        EXPECT_EQ(static_cast<uint8*>(plain.Bits())[0], 0);
    }
    auto* removed = new CountedView(&deaths);
    {
        BBitmap accepting(BRect(0, 0, 3, 3), B_CMAP8, true);
        accepting.AddChild(refused);
        accepting.AddChild(removed);
        EXPECT_EQ(accepting.CountChildren(), 2);
        EXPECT_EQ(accepting.ChildAt(1), removed);
        EXPECT_TRUE(accepting.RemoveChild(removed));
        EXPECT_EQ(removed->Bitmap(), nullptr);
    }
    EXPECT_EQ(deaths, 1);  // the one still attached
    delete removed;
    EXPECT_EQ(deaths, 2);
}

TEST(Bitmap, OwnLockIsRecursive) {
    BBitmap bitmap(BRect(0, 0, 3, 3), B_CMAP8, true);
    EXPECT_TRUE(bitmap.Lock());
    EXPECT_TRUE(bitmap.Lock());
    EXPECT_TRUE(bitmap.IsLocked());
    bitmap.Unlock();
    EXPECT_TRUE(bitmap.IsLocked());
    bitmap.Unlock();
    EXPECT_FALSE(bitmap.IsLocked());
}

}  // namespace
