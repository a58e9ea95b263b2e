// Boxes: the label, and the etched border broken by it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

// Draws boxes into images and checks single pixels of their borders, and checks label and
// constructor values on a box that never joins a window. The application is a member, so it exists
// before SetUp makes the window and outlives TearDown. A drawing test makes its box with new and
// hands it once to Show, which attaches it, opens the window and returns a picture. That picture
// is a snapshot: after a later change to the box, a test runs ProcessEvents and grabs again.
class BoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new BWindow(BRect(100, 100, 500, 300), "Boxes", B_TITLED_WINDOW, 0);
    }
    void TearDown() override {
        window->Lock();
        window->Quit();
    }
    QImage Show(BBox* box) {
        window->AddChild(box);
        window->Show();
        ProcessEvents();
        return box->Widget()->grab().toImage();
    }
    BApplication app{"application/x-vnd.Kvarnel-box-test"};
    BWindow* window = nullptr;
};

TEST_F(BoxTest, Label) {
    BBox box(BRect(0, 0, 100, 50), "Zoom", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0x2C000000);
    // The name passed to the constructor does not turn into a label. No label reads as null, and
    // so does an empty one set later.
    EXPECT_EQ(box.Label(), nullptr);
    EXPECT_EQ(box.Border(), B_FANCY_BORDER);
    box.SetLabel("Zoom");
    EXPECT_STREQ(box.Label(), "Zoom");
    EXPECT_STREQ(box.Name(), "Zoom");
    EXPECT_EQ(box.ResizingMode(), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
    EXPECT_EQ(box.Flags(), 0x2C000000u);
    box.SetLabel("");
    EXPECT_EQ(box.Label(), nullptr);
}

TEST_F(BoxTest, FancyBorderIsEtchedAndTheLabelBreaksIt) {
    auto* box = new BBox(BRect(10, 10, 200, 80), "Color");
    const QImage plain = Show(box);
    const int midY = plain.height() / 2;
    const int right = plain.width() - 1;
    const int bottom = plain.height() - 1;
    // A dark line with a light one inside it on the top and left, light outside on the
    // bottom and right.
    EXPECT_EQ(QColor(plain.pixel(0, midY)), QColor(152, 152, 152));
    EXPECT_EQ(QColor(plain.pixel(1, midY)), QColor(Qt::white));
    EXPECT_EQ(QColor(plain.pixel(right, midY)), QColor(Qt::white));
    EXPECT_EQ(QColor(plain.pixel(right - 1, midY)), QColor(152, 152, 152));
    EXPECT_EQ(QColor(plain.pixel(60, bottom)), QColor(Qt::white));
    EXPECT_EQ(QColor(plain.pixel(60, 0)), QColor(152, 152, 152));
    EXPECT_EQ(QColor(plain.pixel(60, midY)), QColor(216, 216, 216)) << "the inside is panel grey";

    box->SetLabel("Color");
    ProcessEvents();
    const QImage labelled = box->Widget()->grab().toImage();
    // The top edge drops to the middle of the text and is gone behind the label.
    int dark = 0;
    for (int y = 0; y < 14; y++) {
        for (int x = 9; x < 30; x++) {
            // Adds 1 for each dark pixel. The border grey (152) and the panel grey (216) both have
            // a lightness above 100, so neither counts as text.
            dark += QColor(labelled.pixel(x, y)).lightness() < 100;
        }
    }
    EXPECT_GT(dark, 10) << "label text drawn";
    EXPECT_NE(QColor(labelled.pixel(60, 0)), QColor(152, 152, 152));
    int borderRow = -1;
    // Finds the first border row in column 100, to the right of the label. If rows 0 to 13 hold
    // none, borderRow stays -1 and the check below fails.
    for (int y = 0; y < 14 && borderRow < 0; y++) {
        if (QColor(labelled.pixel(100, y)) == QColor(152, 152, 152)) {
            borderRow = y;
        }
    }
    EXPECT_GT(borderRow, 2);
    EXPECT_EQ(QColor(labelled.pixel(0, midY)), QColor(152, 152, 152));
}

TEST_F(BoxTest, OtherBorders) {
    auto* box = new BBox(BRect(10, 10, 200, 80), "none", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW,
                         B_NO_BORDER);
    const QImage none = Show(box);
    EXPECT_EQ(QColor(none.pixel(0, 30)), QColor(216, 216, 216));
    box->SetBorder(B_PLAIN_BORDER);
    ProcessEvents();
    const QImage plain = box->Widget()->grab().toImage();
    EXPECT_EQ(QColor(plain.pixel(0, 30)), QColor(152, 152, 152));
    // The outermost right column tells the two styles apart: white for the fancy border, grey for
    // the plain one.
    EXPECT_EQ(QColor(plain.pixel(plain.width() - 1, 30)), QColor(152, 152, 152));
}

}  // namespace
