// Views: the hierarchy, resizing modes, hooks, and drawing on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Cursor.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"
#include "platform/raster/ColorMap.h"
#include "platform/testing/MisuseLog.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

// Exercises views through their public calls, then checks both the frames they report and the Qt
// widgets behind them. Some tests work on a bare tree of views, where resizing, cursors and
// ownership show their effect with no window and no event loop. The others put the tree in a
// window, which fires the attach and detach hooks and, once shown and its events processed, leads
// Qt's paint requests into Draw. Two small subclasses record what the hooks receive, so a test
// acts first and compares the records afterwards. Views come from new and pass to the parent,
// window or bitmap that accepts them; RemoveSelf hands them back to the test.
class ViewTest : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so every test gets its own application,
    // which outlives all locals of the test body.
    BApplication app{"application/x-vnd.Kvarnel-view-test"};
};

// Notes its hooks and its end.
class HookView : public BView {
public:
    // Every instance has the same name, "hook", which matters to the FindView check and to the
    // expected misuse sentences.
    HookView(BRect frame, uint32 mode, uint32 flags, int* deaths = nullptr)
        : BView(frame, "hook", mode, flags), deaths(deaths) {}
    // The counter belongs to the test and must outlive the view; a null pointer means that nobody
    // is counting.
    ~HookView() override {
        if (deaths)
            ++*deaths;
    }
    void AttachedToWindow() override { attached++; }
    void DetachedFromWindow() override { detached++; }
    void FrameResized(float w, float h) override { resized.push_back({w, h}); }
    int* deaths;
    int attached = 0;
    int detached = 0;
    std::vector<std::pair<float, float>> resized;
};

TEST_F(ViewTest, ChildrenFollowTheirResizingModes) {
    struct Case {
        const char* name;
        uint32 mode;
        // Edges that follow the right move by 50, those that follow the bottom by 30. For "right
        // bottom", 10 and 40 become 60 and 90 across, 40 and 70 down. Following both sides of an
        // axis leaves the near edge and moves the far one, so the child stretches: 40 becomes 90
        // while 10 stays.
        BRect expected;
    };
    // Parent (0, 0)-(100, 100) grows by 50 and 30; every child starts at (10, 10)-(40, 40).
    const Case cases[] = {
        {"none", B_FOLLOW_NONE, BRect(10, 10, 40, 40)},
        {"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 40, 40)},
        {"all sides", B_FOLLOW_ALL_SIDES, BRect(10, 10, 90, 70)},
        {"right top", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(60, 10, 90, 40)},
        {"left right, top", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 90, 40)},
        {"left bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 40, 40, 70)},
        {"left, top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 40, 70)},
        {"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(60, 40, 90, 70)},
    };
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    std::vector<BView*> children;
    for (const Case& c : cases) {
        children.push_back(new BView(BRect(10, 10, 40, 40), c.name, c.mode, 0));
        parent.AddChild(children.back());
    }
    // The parent is in no window and no events are processed before the checks, so the children
    // must have their new frames when this call returns.
    parent.ResizeBy(50, 30);
    EXPECT_EQ(parent.Bounds(), BRect(0, 0, 150, 130));
    // Children were added in the order of the cases, so one index serves both.
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(children[i]->Frame(), cases[i].expected);
    }
}

TEST_F(ViewTest, ViewCursorIsBusyUntilSetBack) {
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    auto* child = new BView(BRect(10, 10, 40, 40), "child", B_FOLLOW_NONE, 0);
    parent.AddChild(child);
    const BCursor busy(B_CURSOR_ID_PROGRESS);
    // Only the parent is given a cursor. A Qt widget with none of its own shows its parent
    // widget's, so the child follows without a call.
    parent.SetViewCursor(&busy);
    EXPECT_EQ(parent.Widget()->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(child->Widget()->cursor().shape(), Qt::BusyCursor) << "children show it too";
    parent.SetViewCursor(nullptr);
    EXPECT_EQ(parent.Widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(child->Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewTest, NestedViewsFollowAndFrameEventsReportSize) {
    BView root(BRect(0, 0, 100, 100), "root", B_FOLLOW_NONE, 0);
    auto* middle = new HookView(BRect(1, 1, 51, 51), B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS);
    auto* inner = new HookView(BRect(0, 0, 50, 50), B_FOLLOW_ALL_SIDES, 0);
    root.AddChild(middle);
    middle->AddChild(inner);
    // Grows the root by 200 and 100. The middle view goes from (51, 51) to (251, 151) at its far
    // corner, and its own growth then carries the inner one from (50, 50) to (250, 150).
    root.ResizeTo(300, 200);
    EXPECT_EQ(middle->Frame(), BRect(1, 1, 251, 151));
    EXPECT_EQ(inner->Frame(), BRect(0, 0, 250, 150));
    // The hook gets the far edge minus the near one, 251 - 1 = 250, not the 251 pixels covered,
    // and it runs once for the one resize.
    EXPECT_EQ(middle->resized, (std::vector<std::pair<float, float>>{{250, 150}}));
    // Without B_FRAME_EVENTS the hook stays quiet.
    EXPECT_TRUE(inner->resized.empty());
    // The widget covers the inclusive frame.
    EXPECT_EQ(inner->Widget()->geometry(), QRect(0, 0, 251, 151));
}

TEST_F(ViewTest, ChildrenDieWithParentButNotAfterRemoveSelf) {
    int deaths = 0;
    auto* parent = new HookView(BRect(0, 0, 50, 50), B_FOLLOW_NONE, 0, &deaths);
    auto* kept = new HookView(BRect(0, 0, 5, 5), B_FOLLOW_NONE, 0, &deaths);
    auto* first = new HookView(BRect(0, 0, 5, 5), B_FOLLOW_NONE, 0, &deaths);
    auto* grandchild = new HookView(BRect(0, 0, 1, 1), B_FOLLOW_NONE, 0, &deaths);
    parent->AddChild(kept);
    parent->AddChild(first, kept);  // before `kept`
    first->AddChild(grandchild);
    EXPECT_EQ(parent->ChildAt(0), first);
    EXPECT_EQ(parent->ChildAt(1), kept);
    EXPECT_EQ(grandchild->Parent(), first);
    // The search starts with the view it is called on, so the parent wins over its children of the
    // same name.
    EXPECT_EQ(parent->FindView("hook"), parent);

    EXPECT_TRUE(kept->RemoveSelf());
    EXPECT_EQ(kept->Parent(), nullptr);
    // With no parent left there is nothing to leave, hence false on the second call.
    EXPECT_FALSE(kept->RemoveSelf());
    EXPECT_EQ(parent->CountChildren(), 1);

    // A view that has a parent cannot be added elsewhere, nor under its own
    // descendant; both are misuse, reported (a debug build stops there).
    {
        kvarnel_testing::MisuseLog misuse;
        BView other(BRect(0, 0, 9, 9), "other", B_FOLLOW_NONE, 0);
        other.AddChild(first);
        EXPECT_EQ(first->Parent(), parent);
        EXPECT_EQ(other.CountChildren(), 0);
        // The parent has no parent itself, so the first refusal does not apply; this one guards
        // against a cycle in the tree.
        grandchild->AddChild(parent);
        EXPECT_EQ(grandchild->CountChildren(), 0);
        EXPECT_EQ(misuse.Sentences(),
                  (std::vector<std::string>{
                      "BView::AddChild: view \"hook\" already belongs to a parent, a window or "
                      "a bitmap; call RemoveSelf first",
                      "BView::AddChild: view \"hook\" cannot be added under itself or one of "
                      "its own children"}));
    }

    // Takes the parent, `first` and `grandchild`, three in all. The view that removed itself is
    // the test's to delete.
    delete parent;
    EXPECT_EQ(deaths, 3);
    delete kept;
    EXPECT_EQ(deaths, 4);
}

TEST_F(ViewTest, AViewAddedTwiceIsReportedAndStaysWhereItWas) {
    // The values double as indexes into the array of call names, so both must keep the same order.
    enum Home { kView, kWindow, kBitmap };
    const char* const calls[] = {"BView::AddChild", "BWindow::AddChild", "BBitmap::AddChild"};
    for (Home first : {kView, kWindow, kBitmap}) {
        for (Home second : {kView, kWindow, kBitmap}) {
            SCOPED_TRACE(std::string(calls[first]) + " then " + calls[second]);
            auto* window = new BWindow(BRect(0, 0, 99, 99), "twice", B_TITLED_WINDOW, 0);
            auto* holder = new BView(BRect(0, 0, 49, 49), "holder", B_FOLLOW_NONE, 0);
            window->AddChild(holder);
            // The last argument lets the bitmap take child views, which the third home needs.
            BBitmap bitmap(BRect(0, 0, 9, 9), B_CMAP8, true);
            auto add = [&](Home home, BView* view) {
                if (home == kView)
                    holder->AddChild(view);
                else if (home == kWindow)
                    window->AddChild(view);
                else
                    bitmap.AddChild(view);
            };
            auto* view = new BView(BRect(0, 0, 4, 4), "twice", B_FOLLOW_NONE, 0);
            add(first, view);
            // Notes where the first call put the view, whichever home that was, so that one set of
            // checks fits all nine pairs.
            const BView* parent = view->Parent();
            const BWindow* inWindow = view->Window();
            const BBitmap* inBitmap = view->Bitmap();
            // Starts after the first, valid call, so only the second can add a sentence.
            kvarnel_testing::MisuseLog misuse;
            add(second, view);
            EXPECT_EQ(misuse.Sentences(),
                      (std::vector<std::string>{std::string(calls[second]) +
                                                ": view \"twice\" already belongs to a parent, "
                                                "a window or a bitmap; call RemoveSelf first"}));
            EXPECT_EQ(view->Parent(), parent);
            EXPECT_EQ(view->Window(), inWindow);
            EXPECT_EQ(view->Bitmap(), inBitmap);
            // The holder in the window, and the view once.
            EXPECT_EQ(holder->CountChildren() + window->CountChildren() + bitmap.CountChildren(),
                      2);
            window->Lock();
            window->Quit();
        }
    }
}

TEST_F(ViewTest, WindowAndHooksForTheWholeSubtree) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "hooks", B_TITLED_WINDOW, 0);
    auto* box = new HookView(BRect(0, 0, 50, 50), B_FOLLOW_NONE, 0);
    auto* inside = new HookView(BRect(0, 0, 5, 5), B_FOLLOW_NONE, 0);
    // Joined before either is in a window, so no hook may run yet; adding the box later must reach
    // both.
    box->AddChild(inside);
    EXPECT_EQ(inside->Window(), nullptr);
    window->AddChild(box);
    EXPECT_EQ(inside->Window(), window);
    EXPECT_EQ(inside->Looper(), window);
    EXPECT_EQ(box->attached, 1);
    EXPECT_EQ(inside->attached, 1);
    // Added to an attached parent: attached at once.
    auto* late = new HookView(BRect(0, 0, 5, 5), B_FOLLOW_NONE, 0);
    inside->AddChild(late);
    EXPECT_EQ(late->attached, 1);
    EXPECT_TRUE(box->RemoveSelf());
    EXPECT_EQ(box->detached, 1);
    EXPECT_EQ(inside->Window(), nullptr);
    EXPECT_EQ(late->Window(), nullptr);
    EXPECT_EQ(window->CountChildren(), 0);
    // Deletes the whole removed subtree, which the window no longer owns and would not take with
    // it.
    delete box;
    window->Lock();
    window->Quit();
}

// Draws what the test asks, on screen.
class PaintView : public BView {
public:
    PaintView(uint32 flags) : BView(BRect(0, 0, 39, 29), "paint", B_FOLLOW_NONE, flags) {}
    void Draw(BRect update) override {
        // Only records the area; the drawing below is the same whatever part was asked for.
        updates.push_back(update);
        SetHighColor(255, 0, 0);
        FillRect(BRect(2, 2, 4, 3));
        SetHighColor(0, 0, 255);
        StrokeLine(BPoint(0, 10), BPoint(9, 10));
        if (bitmap) {
            // The pen gives the bitmap's top left corner, so a bitmap of 4 by 2 pixels covers (20,
            // 5) to (23, 6).
            MovePenTo(20, 5);
            DrawBitmap(bitmap);
        }
    }
    std::vector<BRect> updates;
    // Borrowed, not deleted here: it must stay alive as long as the view may paint. Null skips the
    // bitmap.
    BBitmap* bitmap = nullptr;
};

// Drops the alpha byte, so that colours compare as plain 0xRRGGBB.
QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(ViewTest, DrawPaintsOnScreenWithUpdateRect) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "paint", B_TITLED_WINDOW, 0);
    auto* view = new PaintView(B_WILL_DRAW);
    view->SetViewColor(0, 255, 0);
    BBitmap bitmap(BRect(0, 0, 3, 1), B_CMAP8);
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    bits[0] = ColorMap::kWhite;                                                       // (0, 0)
    // Rows are stepped by BytesPerRow, not by the width, since a row may be padded beyond its 4
    // pixels.
    bits[bitmap.BytesPerRow() + 3] = ColorMap::Default().IndexForColor(255, 0, 255);  // (3, 1)
    view->bitmap = &bitmap;
    window->AddChild(view);
    window->Show();
    ProcessEvents();

    // Forgets the paints that came from showing the window, so that the next one is counted alone.
    view->updates.clear();
    // repaint paints before it returns, so no events need processing. 10 by 4 pixels from (5, 6)
    // end at (14, 9) in inclusive coordinates.
    view->Widget()->repaint(QRect(5, 6, 10, 4));
    ASSERT_EQ(view->updates.size(), 1u);
    EXPECT_EQ(view->updates[0], BRect(5, 6, 14, 9));

    // Renders the whole widget, which calls Draw again; it therefore comes after the check of the
    // update list.
    const QImage image = view->Widget()->grab().toImage();
    EXPECT_EQ(Pixel(image, 2, 2), 0xFF0000u);  // rectangle, corners included
    EXPECT_EQ(Pixel(image, 4, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 5, 3), 0x00FF00u);   // view colour beyond it
    EXPECT_EQ(Pixel(image, 0, 10), 0x0000FFu);  // line, both ends
    EXPECT_EQ(Pixel(image, 9, 10), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 10, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 20, 5), 0xFFFFFFu);  // bitmap at the pen
    // The bitmap's pixel (3, 1), moved by the pen: 20 + 3 and 5 + 1.
    EXPECT_EQ(Pixel(image, 23, 6), 0xFF00FFu);
    EXPECT_EQ(Pixel(image, 21, 5), 0x000000u);
    EXPECT_EQ(Pixel(image, 24, 5), 0x00FF00u);
    window->Lock();
    window->Quit();
}

TEST_F(ViewTest, ViewColourAndWillDraw) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "colour", B_TITLED_WINDOW, 0);
    auto* quiet = new PaintView(0);  // no B_WILL_DRAW: erased, never drawn
    quiet->SetViewColor(10, 20, 30);
    auto* transparent = new PaintView(B_WILL_DRAW);
    transparent->MoveTo(50, 50);
    transparent->SetViewColor(B_TRANSPARENT_COLOR);
    window->AddChild(quiet);
    window->AddChild(transparent);
    window->Show();
    ProcessEvents();
    const QImage image = quiet->Widget()->grab().toImage();
    // 10, 20, 30 in hexadecimal. Draw would have made this very pixel red, so it also shows that
    // Draw did not run.
    EXPECT_EQ(Pixel(image, 2, 2), 0x0A141Eu);
    EXPECT_TRUE(quiet->updates.empty());
    // This attribute tells Qt that the widget paints all its own pixels, so Qt does not erase it
    // first; only the view without a background colour has it.
    EXPECT_TRUE(transparent->Widget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(quiet->Widget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(transparent->updates.empty());
    // Drawing outside Draw, on a view of a window, is ignored.
    transparent->FillRect(BRect(0, 0, 10, 10));
    window->Lock();
    window->Quit();
}

}  // namespace
