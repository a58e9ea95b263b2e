// The main window as it stands right after start: menus, boxes, sliders,
// colour controls, the view's references and the idle animation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "shell/DSlider.h"
#include "tests/shell/ShellFixture.h"
#include "view/StartValues.h"
#include "view/ViewPulser.h"

namespace {

using shell_test::ShellTest;

// Both edges are included: frames that share a row or a column of pixels overlap.
bool Overlap(const BRect& a, const BRect& b) {
    // BRect(0, 0, 10, 10) and BRect(10, 0, 20, 10) overlap in column 10; with the second starting
    // at 11 they don't. The test needs both directions to meet, so frames in the same rows but in
    // separate columns are apart.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A child's frame lies within its parent's bounds.
void ExpectInside(const BView* child) {
    // A view without a parent has nothing to be compared with, so the helper stops here before it
    // follows the pointer.
    ASSERT_NE(child->Parent(), nullptr);
    // Frame is in the parent's coordinates, which are also those of the parent's Bounds, so the
    // two can be compared without converting. A child may touch the edge but not cross it.
    const BRect frame = child->Frame();
    const BRect bounds = child->Parent()->Bounds();
    EXPECT_GE(frame.left, bounds.left) << child->Name();
    EXPECT_GE(frame.top, bounds.top) << child->Name();
    EXPECT_LE(frame.right, bounds.right) << child->Name();
    EXPECT_LE(frame.bottom, bounds.bottom) << child->Name();
}

// Side by side from left to right (or one under the other), none touching the next.
void ExpectInOrderApart(const std::vector<BView*>& views, bool leftToRight) {
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list. Lists of no or one view pass without a check.
    for (size_t i = 0; i + 1 < views.size(); i++) {
        const BRect a = views[i]->Frame();
        const BRect b = views[i + 1]->Frame();
        // Strictly less, because edges are inclusive: a right edge of 10 needs the next left edge
        // to be at least 11.
        EXPECT_LT(leftToRight ? a.right : a.bottom, leftToRight ? b.left : b.top)
            << "view " << i << " (" << views[i]->Name() << ") before the next";
        EXPECT_FALSE(Overlap(a, b)) << "view " << i << " (" << views[i]->Name() << ") and the next";
    }
}

TEST(MessageCodeTest, FourCharactersPackBigEndian) {
    // The first character takes the highest byte: 'M' is 0x4D, 'N' 0x4E, 'L' 0x4C and 'O' 0x4F,
    // read from left to right on any machine.
    EXPECT_EQ(FourCharCode("MNLO"), 0x4D4E4C4Fu);
    // Pins the codes as plain numbers, so a changed character or a different packing order fails
    // for the code concerned.
    const struct {
        uint32 code;
        uint32 value;
    } codes[] = {
        {MENU_LOAD, 0x4D4E4C4F},      {MENU_SAVE, 0x4D4E5341},  {MENU_QUIT, 0x4D4E5155},
        {MENU_MOVE, 0x4D4E4D4F},      {MENU_RESET, 0x4D4E5245}, {MENU_FADE, 0x4D4E434F},
        {MENU_WIREFRAME, 0x4D4E5749}, {MENU_ABOUT, 0x4D4E4142}, {ZOOM_CHANGED, 0x5A4F4F4D},
        {FILE_OPEN, 0x46494C4F},      {FILE_SAVE, 0x46495341},
    };
    for (const auto& c : codes) {
        EXPECT_EQ(c.code, c.value) << std::hex << c.value;
    }
}

TEST_F(ShellTest, WindowTitleFlagsFrameAndLimits) {
    EXPECT_STREQ(window->Title(), "Kvarnel");
    EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
    // B_NOT_RESIZABLE keeps the user from dragging the window's edges but doesn't stop Zoom, which
    // is why the limits below still leave room to grow.
    EXPECT_EQ(window->Flags(),
              B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS);
    EXPECT_EQ(window->Frame(), kAppwindowFrame);
    EXPECT_FALSE(window->IsHidden());
    // The frame main passes is the smallest the window allows; zooming reaches the largest
    // (the resize tests).
    float minW = 0, maxW = 0, minH = 0, maxH = 0;
    window->GetSizeLimits(&minW, &maxW, &minH, &maxH);
    EXPECT_EQ(minW, kAppwindowFrame.Width());
    EXPECT_EQ(minH, kAppwindowFrame.Height());
    EXPECT_GT(maxW, minW);
    EXPECT_GT(maxH, minH);
    // The menu bar and "top" are the window's only direct children; the boxes, the view and the
    // controls hang below "top".
    ASSERT_EQ(window->CountChildren(), 2);
    EXPECT_EQ(window->ChildAt(0), window->menuBar);
    EXPECT_STREQ(window->ChildAt(1)->Name(), "top");
    EXPECT_EQ(be_app->WindowAt(0), window);
}

// Walks one table of expected items in step with the real menus. Within a menu the rows must stand
// in the order of its items, since a row is matched by position and not by label.
TEST_F(ShellTest, MenusItemsShortcutsAndStartStates) {
    const char* const menus[] = {"File", "View", "Help"};
    struct Row {
        int menu;
        const char* label;  // null: a separator
        uint32 code;
        char shortcut;
        bool enabled;
        bool marked;
    };
    const Row rows[] = {
        {0, "Load", MENU_LOAD, 'L', true, false},
        {0, "Save", MENU_SAVE, 'S', false, false},
        {0, nullptr, 0, 0, false, false},
        {0, "Quit", MENU_QUIT, 'Q', true, false},
        {1, "Move object", MENU_MOVE, 'M', true, false},
        {1, "Reset", MENU_RESET, 'R', true, false},
        {1, "Fade colors", MENU_FADE, 'F', true, true},
        {1, "Wireframe", MENU_WIREFRAME, 'W', true, true},
        {1, nullptr, 0, 0, false, false},
        {1, "All objects", MENU_ALL_OBJECTS, 'J', true, false},
        {1, "Center model", MENU_CENTER, 'E', true, false},
        {1, "Fit to limits", MENU_FIT, 'T', true, false},
        {2, "About", MENU_ABOUT, 'A', true, false},
    };
    BMenuBar* bar = window->menuBar;
    EXPECT_STREQ(bar->Name(), "MenuBar");
    EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
    // Across the whole window, at its top.
    EXPECT_EQ(bar->Frame().LeftTop(), BPoint(0, 0));
    EXPECT_EQ(bar->Frame().right, window->Bounds().right);
    EXPECT_EQ(bar->ResizingMode(), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    ASSERT_EQ(bar->CountItems(), 3);
    // The next position to read in each menu. After the loop it is the number of rows seen, which
    // the item count is then compared with.
    int counts[3] = {0, 0, 0};
    for (const Row& row : rows) {
        BMenu* menu = bar->ItemAt(row.menu)->Submenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu->Name(), menus[row.menu]);
        EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
        // The position moves on for separators too, before they leave the loop early. In File,
        // Load is 0, Save 1, the separator 2 and Quit 3.
        BMenuItem* item = menu->ItemAt(counts[row.menu]++);
        ASSERT_NE(item, nullptr);
        if (row.label == nullptr) {
            EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr);
            continue;
        }
        SCOPED_TRACE(row.label);
        EXPECT_STREQ(item->Label(), row.label);
        EXPECT_EQ(item->Command(), row.code);
        // Starts with a wrong value on purpose: if Shortcut left the variable alone, the shift bit
        // would remain and the check of the modifiers would fail.
        uint32 modifiers = B_SHIFT_KEY;
        EXPECT_EQ(item->Shortcut(&modifiers), row.shortcut);
        // The command key alone.
        EXPECT_EQ(modifiers & ~B_COMMAND_KEY, 0u);
        EXPECT_EQ(item->IsEnabled(), row.enabled);
        EXPECT_EQ(item->IsMarked(), row.marked);
    }
    for (int m = 0; m < 3; m++) {
        // Finds items beyond the table's last row for a menu, which the loop above would never
        // look at.
        EXPECT_EQ(bar->ItemAt(m)->Submenu()->CountItems(), counts[m]) << menus[m];
    }
    // One command key, one item.
    std::string shortcuts;
    // Collects the letters used so far and looks each new one up first, so a second use is
    // reported with the label of the later item. Separators have 0 and are passed over.
    for (const Row& row : rows) {
        if (row.shortcut != 0) {
            EXPECT_EQ(shortcuts.find(row.shortcut), std::string::npos) << row.label;
            shortcuts += row.shortcut;
        }
    }
    // The window's own pointers must be the items in the bar, or enabling and marking through them
    // would change nothing the user sees.
    EXPECT_EQ(window->saveItem, bar->FindItem(MENU_SAVE));
    EXPECT_EQ(window->moveItem, bar->FindItem(MENU_MOVE));
    EXPECT_EQ(window->fadeItem, bar->FindItem(MENU_FADE));
    EXPECT_EQ(window->wireframeItem, bar->FindItem(MENU_WIREFRAME));
    EXPECT_EQ(window->allObjectsItem, bar->FindItem(MENU_ALL_OBJECTS));
    EXPECT_EQ(window->centerItem, bar->FindItem(MENU_CENTER));
}

TEST_F(ShellTest, BoxesAndViewNestInOrderWithoutOverlap) {
    BView* top = window->FindView("top");
    ASSERT_NE(top, nullptr);
    // The inner box has an empty name, so it is reached by its place as the first child of "top".
    BView* inner = top->ChildAt(0);
    ASSERT_NE(inner, nullptr);
    constexpr uint32 kBoxFlags = B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;
    constexpr uint32 kRightColumn = B_FOLLOW_RIGHT | B_FOLLOW_TOP;
    struct Row {
        const char* what;
        BView* view;
        BView* parent;
        uint32 resizingMode;
        uint32 flags;
        const char* label;
    };
    const Row rows[] = {
        {"top", top, nullptr, B_FOLLOW_ALL_SIDES, B_NAVIGABLE, nullptr},
        {"inner", inner, top, B_FOLLOW_ALL_SIDES, kBoxFlags, nullptr},
        {"view", window->view, inner, B_FOLLOW_ALL_SIDES, B_WILL_DRAW, nullptr},
        {"Zoom", window->FindView("Zoom"), top, kRightColumn, kBoxFlags, "Zoom"},
        {"Rotation", window->FindView("Rotation"), top, kRightColumn, kBoxFlags, "Rotation"},
        {"Color", window->colorBox, top, kRightColumn, kBoxFlags, "Color"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.view, nullptr);
        EXPECT_EQ(row.view->Parent(), row.parent);
        // "top" hangs directly in the window and has no parent view, so it can't go through
        // ExpectInside.
        if (row.parent != nullptr) {
            ExpectInside(row.view);
        }
        EXPECT_EQ(row.view->ResizingMode(), row.resizingMode);
        EXPECT_EQ(row.view->Flags(), row.flags);
        // Rows whose view isn't a BBox skip the border and label checks. For a box, a null label
        // in the table means that it must have none.
        if (auto* box = dynamic_cast<BBox*>(row.view)) {
            EXPECT_EQ(box->Border(), B_FANCY_BORDER);
            if (row.label) {
                EXPECT_STREQ(box->Label(), row.label);
            } else {
                EXPECT_EQ(box->Label(), nullptr);
            }
        }
    }
    EXPECT_STREQ(inner->Name(), "");
    EXPECT_EQ(window->FindView("Color"), window->colorBox);
    // Top fills the window under the menu bar; the view has its start size.
    EXPECT_EQ(top->Frame().left, 0);
    // Top starts on the menu bar's last row of pixels, not on the row after it. It has the
    // window's full height all the same, so its bottom edge lies below the window's by as much as
    // it starts down.
    EXPECT_EQ(top->Frame().top, window->menuBar->Frame().bottom);
    EXPECT_EQ(top->Frame().Width(), window->Bounds().Width());
    EXPECT_EQ(top->Frame().Height(), window->Bounds().Height());
    EXPECT_EQ(window->view->Frame(), BRect(0, 0, kStartViewRight, kStartViewBottom));
    // The boxes on the right, in this order after the inner box, one under the other in one
    // column, each clear of the inner box.
    ASSERT_EQ(top->CountChildren(), 4);
    std::vector<BView*> column;
    for (const char* name : {"Zoom", "Rotation", "Color"}) {
        // Child 0 is the inner box, so the column starts at child 1. The size is read before the
        // push: 0 gives Zoom, 1 gives Rotation and 2 gives Color.
        column.push_back(top->ChildAt(static_cast<int32>(column.size()) + 1));
        EXPECT_STREQ(column.back()->Name(), name);
        EXPECT_EQ(column.back()->Frame().left, column.front()->Frame().left) << name;
        EXPECT_EQ(column.back()->Frame().right, column.front()->Frame().right) << name;
        EXPECT_GT(column.back()->Frame().left, inner->Frame().right) << name;
    }
    ExpectInOrderApart(column, false);
}

// The zoom slider is the one with a command code of its own; the three rotation sliders expect 0.
// The view has to hold the same rotation sliders as the window, which is checked after the table.
TEST_F(ShellTest, SlidersStartWithTheirRangesLabelsAndValues) {
    struct Row {
        DSlider* slider;
        BView* box;
        const char* label;
        int32 min;
        int32 max;
        const char* minLabel;
        const char* maxLabel;
        int32 value;
        uint32 code;
    };
    const Row rows[] = {
        {window->zoomSlider, window->FindView("Zoom"), "", 256, 7592, "out", "in", kStartZoomValue,
         ZOOM_CHANGED},
        {window->xSlider, window->FindView("Rotation"), "X", 0, 20, "0", "max", kStartSpeedX, 0},
        {window->ySlider, window->FindView("Rotation"), "Y", 0, 20, "0", "max", kStartSpeedY, 0},
        {window->zSlider, window->FindView("Rotation"), "Z", 0, 20, "0", "max", kStartSpeedZ, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ASSERT_NE(row.slider, nullptr);
        EXPECT_EQ(row.slider->Parent(), row.box);
        ExpectInside(row.slider);
        EXPECT_STREQ(row.slider->Label(), row.label);
        // Neither limit in the table is -1, so a GetLimits that wrote nothing would be noticed.
        int32 min = -1, max = -1;
        row.slider->GetLimits(&min, &max);
        EXPECT_EQ(min, row.min);
        EXPECT_EQ(max, row.max);
        EXPECT_STREQ(row.slider->MinLimitLabel(), row.minLabel);
        EXPECT_STREQ(row.slider->MaxLimitLabel(), row.maxLabel);
        EXPECT_EQ(row.slider->HashMarkCount(), 2);
        EXPECT_EQ(row.slider->Value(), row.value);
        EXPECT_EQ(row.slider->Command(), row.code);
        EXPECT_EQ(row.slider->target, window);
    }
    EXPECT_EQ(window->view->xSlider, window->xSlider);
    EXPECT_EQ(window->view->ySlider, window->ySlider);
    EXPECT_EQ(window->view->zSlider, window->zSlider);
    BView* rotation = window->FindView("Rotation");
    ASSERT_EQ(rotation->CountChildren(), 3);
    EXPECT_EQ(rotation->ChildAt(0), window->xSlider);
    EXPECT_EQ(rotation->ChildAt(1), window->ySlider);
    EXPECT_EQ(rotation->ChildAt(2), window->zSlider);
    // The three in a row, alike in size, from left to right.
    ExpectInOrderApart({window->xSlider, window->ySlider, window->zSlider}, true);
    // Comparing Y and Z with X is enough to show that the three share one top edge and one width.
    for (DSlider* slider : {window->ySlider, window->zSlider}) {
        EXPECT_EQ(slider->Frame().top, window->xSlider->Frame().top) << slider->Label();
        EXPECT_EQ(slider->Frame().Width(), window->xSlider->Frame().Width()) << slider->Label();
    }
}

// The packed value has red in the highest byte, then green and blue, with the lowest byte 0.
// Magenta, 255, 0, 255, is therefore 0xFF00FF00. The lower control is child 0 of the box although
// it stands below the other one.
TEST_F(ShellTest, ColorControlsStartMagentaAndWhite) {
    struct Row {
        BColorControl* control;
        const char* name;
        uint32 packed;
        int index;  // among the Color box's children
    };
    const Row rows[] = {
        {window->colorControl1, "ColorControl1", 0xFF00FF00u, 1},
        {window->colorControl2, "ColorControl2", 0xFFFFFF00u, 0},
    };
    ASSERT_EQ(window->colorBox->CountChildren(), 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        EXPECT_STREQ(row.control->Name(), row.name);
        EXPECT_EQ(row.control->Layout(), B_CELLS_32x8);
        // Value is a signed number and negative for these colours, so it is cast before it is
        // compared with the unsigned table entry.
        EXPECT_EQ(static_cast<uint32>(row.control->Value()), row.packed);
        EXPECT_EQ(row.control->Message(), nullptr);
        EXPECT_TRUE(row.control->IsEnabled());
        EXPECT_EQ(window->colorBox->ChildAt(row.index), row.control);
        // Both fit inside the box, one under the other, left-aligned.
        ExpectInside(row.control);
        EXPECT_EQ(row.control->Frame().left, window->colorControl1->Frame().left);
    }
    ExpectInOrderApart({window->colorControl1, window->colorControl2}, false);
    EXPECT_EQ(window->view->colorControl1, window->colorControl1);
    EXPECT_EQ(window->view->colorControl2, window->colorControl2);
}

// The state before a model is loaded: no pulse thread, no file panel, an entry that points to no
// file, and empty vertex and face counts. The view's three switches agree with the marks on the
// menu items at start.
TEST_F(ShellTest, NothingRunsAndNothingIsOpenBeforeTheFirstLoad) {
    EXPECT_EQ(ViewPulseThreadID, -1);
    EXPECT_EQ(window->panel, nullptr);
    EXPECT_STREQ(window->dirPath->Path(), home.c_str());
    EXPECT_EQ(window->entry->InitCheck(), B_NO_INIT);
    EXPECT_EQ(window->view->vertexCount, 0);
    EXPECT_EQ(window->view->faceCount, 0);
    EXPECT_TRUE(window->view->fadeColors);
    EXPECT_TRUE(window->view->wireframe);
    EXPECT_FALSE(window->view->moveObject);
}

TEST_F(ShellTest, FirstDrawingOfTheZoomSliderSetsTheDistance) {
    // A window of its own, so that its first drawing comes after the reset below.
    window->Lock();
    // Quit needs the window locked and deletes it, so no Unlock follows. The pointer is cleared at
    // once so that nothing uses the old window while the events run.
    window->Quit();
    window = nullptr;
    kvarnel_testing::ProcessEvents();
    window = new Appwindow(kAppwindowFrame);
    // Overwrites the distance between construction and the first events. The 3968 checked
    // afterwards can then only have been set while those events were handled, not by the
    // constructor.
    window->view->zoomDistance = 0;
    kvarnel_testing::ProcessEvents();
    EXPECT_EQ(window->view->zoomDistance, 3968);
}

// The usual window is 710 by 330, this one 800 by 400. The boxes on the right follow the right
// edge when an open window is resized, but a window built with a wider frame places them where the
// usual one does.
TEST_F(ShellTest, AnotherFrameChangesOnlyTheMenuBarAndTop) {
    // Every frame but the menu bar's and top's, in the window of the usual frame.
    auto others = [](Appwindow* w) {
        BView* top = w->FindView("top");
        return std::vector<BRect>{top->ChildAt(0)->Frame(), w->view->Frame(),
                                  w->FindView("Zoom")->Frame(), w->FindView("Rotation")->Frame(),
                                  w->colorBox->Frame()};
    };
    // These are copies of the frames, so they can still be compared after the first window and its
    // views are gone.
    const std::vector<BRect> usual = others(window);
    const BRect barBefore = window->menuBar->Frame();
    const BRect topBefore = window->FindView("top")->Frame();
    window->Lock();
    window->Quit();
    window = nullptr;
    kvarnel_testing::ProcessEvents();
    const BRect frame(50, 60, 850, 460);
    window = new Appwindow(frame);
    kvarnel_testing::ProcessEvents();
    // The menu bar and top take the new width and height; their corners stay.
    EXPECT_EQ(window->menuBar->Frame().LeftTop(), barBefore.LeftTop());
    // Only the bar's width depends on the window's frame; its height stays the same.
    EXPECT_EQ(window->menuBar->Frame().Height(), barBefore.Height());
    EXPECT_EQ(window->menuBar->Frame().Width(), frame.Width());
    const BRect top = window->FindView("top")->Frame();
    EXPECT_EQ(top.LeftTop(), topBefore.LeftTop());
    EXPECT_EQ(top.Width(), frame.Width());
    EXPECT_EQ(top.Height(), frame.Height());
    EXPECT_EQ(others(window), usual);
}

}  // namespace
