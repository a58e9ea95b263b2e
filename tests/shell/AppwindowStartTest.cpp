// The main window as it stands right after start: menus, boxes, sliders,
// colour controls, the view's references and the idle animation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "shell/DSlider.h"
#include "tests/shell/ShellFixture.h"
#include "view/ViewPulser.h"

namespace {

using shell_test::ShellTest;

// The frame in window coordinates.
BRect InWindow(const BView* view) {
    // Frame() is relative to the parent, so the left top of each ancestor is added until there is
    // no parent left. The view at (0, 0) lies in the inner box at (1, 1), which lies in top at (0,
    // 16), so it ends up at (1, 17).
    BRect frame = view->Frame();
    for (const BView* p = view->Parent(); p != nullptr; p = p->Parent()) {
        frame.OffsetBy(p->Frame().LeftTop());
    }
    return frame;
}

// The first letter goes into the highest byte: M, N, L, O are 4D, 4E, 4C, 4F. The commands are
// compared with plain numbers, so a change in the packing or in a code shows up here.
TEST(MessageCodeTest, FourCharactersPackBigEndian) {
    EXPECT_EQ(FourCharCode("MNLO"), 0x4D4E4C4Fu);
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
    EXPECT_EQ(window->Flags(), 0x80012u);
    // 810 - 100 = 710 and 430 - 100 = 330, so the window starts at its smallest allowed size and
    // can grow by 200 and 290.
    EXPECT_EQ(window->Frame(), BRect(100, 100, 810, 430));
    EXPECT_FALSE(window->IsHidden());
    float minW = 0, maxW = 0, minH = 0, maxH = 0;
    window->GetSizeLimits(&minW, &maxW, &minH, &maxH);
    EXPECT_EQ(minW, 710);
    EXPECT_EQ(maxW, 910);
    EXPECT_EQ(minH, 330);
    EXPECT_EQ(maxH, 620);
    ASSERT_EQ(window->CountChildren(), 2);
    EXPECT_EQ(window->ChildAt(0), window->menuBar);
    EXPECT_STREQ(window->ChildAt(1)->Name(), "top");
    EXPECT_EQ(be_app->WindowAt(0), window);
}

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
    // The rows of a menu must stand in the order of its items, separators included, because the
    // loop finds an item by counting the rows seen so far for that menu.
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
        {2, "About", MENU_ABOUT, 'A', true, false},
    };
    BMenuBar* bar = window->menuBar;
    EXPECT_STREQ(bar->Name(), "MenuBar");
    EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 710, 16));
    EXPECT_EQ(bar->ResizingMode(), 0x1214u);
    ASSERT_EQ(bar->CountItems(), 3);
    // Holds the next position in each menu. After the loop it is the number of rows per menu, 4, 7
    // and 1, which the later check compares with CountItems() to catch an extra item at the end.
    int counts[3] = {0, 0, 0};
    for (const Row& row : rows) {
        BMenu* menu = bar->ItemAt(row.menu)->Submenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu->Name(), menus[row.menu]);
        EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
        BMenuItem* item = menu->ItemAt(counts[row.menu]++);
        ASSERT_NE(item, nullptr);
        if (row.label == nullptr) {
            EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr);
            // A separator has no label, command or shortcut to compare, but its position has been
            // counted already.
            continue;
        }
        SCOPED_TRACE(row.label);
        EXPECT_STREQ(item->Label(), row.label);
        EXPECT_EQ(item->Command(), row.code);
        // Starts with a wrong value on purpose: if Shortcut() did not write the modifiers, the
        // shift bit would survive the mask below and fail the check.
        uint32 modifiers = B_SHIFT_KEY;
        EXPECT_EQ(item->Shortcut(&modifiers), row.shortcut);
        // The command key alone.
        EXPECT_EQ(modifiers & ~B_COMMAND_KEY, 0u);
        EXPECT_EQ(item->IsEnabled(), row.enabled);
        EXPECT_EQ(item->IsMarked(), row.marked);
    }
    for (int m = 0; m < 3; m++) {
        EXPECT_EQ(bar->ItemAt(m)->Submenu()->CountItems(), counts[m]) << menus[m];
    }
    // One command key, one item.
    std::string shortcuts;
    for (const Row& row : rows) {
        if (row.shortcut != 0) {
            // Looks among the earlier rows before adding its own letter, so a letter is reported
            // when it turns up the second time.
            EXPECT_EQ(shortcuts.find(row.shortcut), std::string::npos) << row.label;
            shortcuts += row.shortcut;
        }
    }
    // The window's pointers must be the very items in the bar, or enabling and marking through
    // them would not show in the menu.
    EXPECT_EQ(window->saveItem, bar->FindItem(MENU_SAVE));
    EXPECT_EQ(window->moveItem, bar->FindItem(MENU_MOVE));
    EXPECT_EQ(window->fadeItem, bar->FindItem(MENU_FADE));
    EXPECT_EQ(window->wireframeItem, bar->FindItem(MENU_WIREFRAME));
    EXPECT_EQ(window->allObjectsItem, bar->FindItem(MENU_ALL_OBJECTS));
    EXPECT_EQ(window->centerItem, bar->FindItem(MENU_CENTER));
}

TEST_F(ShellTest, BoxesAndViewSitAtTheirFrames) {
    BView* top = window->FindView("top");
    ASSERT_NE(top, nullptr);
    BView* inner = top->ChildAt(0);
    // Has to hold before the table is built, since the inner box is both a row and the parent of
    // the view's row.
    ASSERT_NE(inner, nullptr);
    struct Row {
        const char* what;
        BView* view;
        BView* parent;
        BRect frame;
        BRect inWindow;
        uint32 resizingMode;
        uint32 flags;
        const char* label;
    };
    // frame is relative to the parent and inWindow is what InWindow() adds up. The Zoom box at
    // (410, 10) in top, which starts at y 16, gives (410, 26). The parent of top is null although
    // it is a child of the window, because a window is not a view.
    const Row rows[] = {
        {"top", top, nullptr, BRect(0, 16, 710, 346), BRect(0, 16, 710, 346), 0x1234, 0x02000000,
         nullptr},
        {"inner", inner, top, BRect(1, 1, 403, 314), BRect(1, 17, 403, 330), 0x1234, 0x2C000000,
         nullptr},
        {"view", window->view, inner, BRect(0, 0, 400, 311), BRect(1, 17, 401, 328), 0x1234,
         0x20000000, nullptr},
        {"Zoom", window->FindView("Zoom"), top, BRect(410, 10, 700, 80), BRect(410, 26, 700, 96),
         0x1414, 0x2C000000, "Zoom"},
        {"Rotation", window->FindView("Rotation"), top, BRect(410, 90, 700, 160),
         BRect(410, 106, 700, 176), 0x1414, 0x2C000000, "Rotation"},
        {"Color", window->colorBox, top, BRect(410, 170, 700, 304), BRect(410, 186, 700, 320),
         0x1414, 0x2C000000, "Color"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.view, nullptr);
        EXPECT_EQ(row.view->Parent(), row.parent);
        EXPECT_EQ(row.view->Frame(), row.frame);
        EXPECT_EQ(InWindow(row.view), row.inWindow);
        EXPECT_EQ(row.view->ResizingMode(), row.resizingMode);
        EXPECT_EQ(row.view->Flags(), row.flags);
        // Rows that are not boxes skip the border and label checks. For a box without a label,
        // Label() must be null.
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
    // The boxes on the right, in this order, after the inner box.
    ASSERT_EQ(top->CountChildren(), 4);
    EXPECT_STREQ(top->ChildAt(1)->Name(), "Zoom");
    EXPECT_STREQ(top->ChildAt(2)->Name(), "Rotation");
    EXPECT_STREQ(top->ChildAt(3)->Name(), "Color");
}

TEST_F(ShellTest, SlidersStartWithTheirRangesLabelsAndValues) {
    struct Row {
        DSlider* slider;
        BView* box;
        BRect frame;  // as given; the toolkit may make a slider taller to fit its labels
        const char* label;
        int32 min;
        int32 max;
        const char* minLabel;
        const char* maxLabel;
        int32 value;
        uint32 code;
    };
    const Row rows[] = {
        {window->zoomSlider, window->FindView("Zoom"), BRect(10, 10, 280, 30), "", 256, 7592, "out",
         "in", 3968, ZOOM_CHANGED},
        {window->xSlider, window->FindView("Rotation"), BRect(10, 13, 93, 33), "X", 0, 20, "0",
         "max", 2, 0},
        {window->ySlider, window->FindView("Rotation"), BRect(103, 13, 186, 33), "Y", 0, 20, "0",
         "max", 0, 0},
        {window->zSlider, window->FindView("Rotation"), BRect(196, 13, 279, 33), "Z", 0, 20, "0",
         "max", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ASSERT_NE(row.slider, nullptr);
        EXPECT_EQ(row.slider->Parent(), row.box);
        // Position and width must match exactly. The height may exceed the given one, as long as
        // the slider still ends inside its box.
        EXPECT_EQ(row.slider->Frame().LeftTop(), row.frame.LeftTop());
        EXPECT_EQ(row.slider->Frame().Width(), row.frame.Width());
        EXPECT_GE(row.slider->Frame().Height(), row.frame.Height());
        EXPECT_LE(row.slider->Frame().bottom, row.box->Bounds().bottom);
        EXPECT_STREQ(row.slider->Label(), row.label);
        // -1 lies outside all four ranges, so limits that GetLimits() did not fill in would be
        // noticed.
        int32 min = -1, max = -1;
        row.slider->GetLimits(&min, &max);
        EXPECT_EQ(min, row.min);
        EXPECT_EQ(max, row.max);
        EXPECT_STREQ(row.slider->MinLimitLabel(), row.minLabel);
        EXPECT_STREQ(row.slider->MaxLimitLabel(), row.maxLabel);
        EXPECT_EQ(row.slider->HashMarkCount(), 2);
        EXPECT_EQ(row.slider->Value(), row.value);
        // The zoom slider carries ZOOM_CHANGED. The three rotation sliders are expected to report
        // 0, and the view has its own pointers to them, checked below.
        EXPECT_EQ(row.slider->Command(), row.code);
        EXPECT_EQ(row.slider->target, window);
    }
    EXPECT_EQ(window->view->xSlider, window->xSlider);
    EXPECT_EQ(window->view->ySlider, window->ySlider);
    EXPECT_EQ(window->view->zSlider, window->zSlider);
    BView* rotation = window->FindView("Rotation");
    // The order of the children counts as well as their number: X, Y, Z from left to right.
    ASSERT_EQ(rotation->CountChildren(), 3);
    EXPECT_EQ(rotation->ChildAt(0), window->xSlider);
    EXPECT_EQ(rotation->ChildAt(1), window->ySlider);
    EXPECT_EQ(rotation->ChildAt(2), window->zSlider);
}

TEST_F(ShellTest, ColorControlsStartMagentaAndWhite) {
    struct Row {
        BColorControl* control;
        const char* name;
        BPoint origin;
        uint32 packed;
        int index;  // among the Color box's children
    };
    // packed holds red, green and blue from the top byte down, with the lowest byte zero: magenta
    // 255, 0, 255 becomes FF00FF00. The index shows the lower control as the first child, although
    // it is the second row here.
    const Row rows[] = {
        {window->colorControl1, "ColorControl1", BPoint(10, 17), 0xFF00FF00u, 1},
        {window->colorControl2, "ColorControl2", BPoint(10, 75), 0xFFFFFF00u, 0},
    };
    ASSERT_EQ(window->colorBox->CountChildren(), 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        EXPECT_STREQ(row.control->Name(), row.name);
        EXPECT_EQ(row.control->Frame().LeftTop(), row.origin);
        EXPECT_EQ(row.control->Layout(), B_CELLS_32x8);
        // Value() is signed and both colours have the top bit set, so it is cast before the
        // comparison with the unsigned number.
        EXPECT_EQ(static_cast<uint32>(row.control->Value()), row.packed);
        EXPECT_EQ(row.control->Message(), nullptr);
        EXPECT_TRUE(row.control->IsEnabled());
        EXPECT_EQ(window->colorBox->ChildAt(row.index), row.control);
        // Both fit inside the box, one under the other.
        EXPECT_LT(row.control->Frame().right, window->colorBox->Bounds().right);
        EXPECT_LT(row.control->Frame().bottom, window->colorBox->Bounds().bottom);
    }
    // The upper control must end above the top of the lower one at its real height, not just start
    // higher.
    EXPECT_LT(window->colorControl1->Frame().bottom, window->colorControl2->Frame().top);
    EXPECT_EQ(window->view->colorControl1, window->colorControl1);
    EXPECT_EQ(window->view->colorControl2, window->colorControl2);
}

TEST_F(ShellTest, NothingRunsAndNothingIsOpenBeforeTheFirstLoad) {
    // -1 means that no pulse thread is running; the idle animation waits for a model.
    EXPECT_EQ(ViewPulseThreadID, -1);
    EXPECT_EQ(window->panel, nullptr);
    // The directory is already set to the home of the test, while the entry refers to no file yet,
    // which BEntry reports as B_NO_INIT.
    EXPECT_STREQ(window->dirPath->Path(), home.c_str());
    EXPECT_EQ(window->entry->InitCheck(), B_NO_INIT);
    EXPECT_EQ(window->view->vertexCount, 0);
    EXPECT_EQ(window->view->faceCount, 0);
    // These three agree with the marks on Fade colors, Wireframe and Move object in the menu at
    // start.
    EXPECT_TRUE(window->view->fadeColors);
    EXPECT_TRUE(window->view->wireframe);
    EXPECT_FALSE(window->view->moveObject);
}

TEST_F(ShellTest, FirstDrawingOfTheZoomSliderSetsTheDistance) {
    // A window of its own, so that its first drawing comes after the reset below.
    window->Lock();
    // Quit() is called with the window locked and destroys it, so there is no Unlock() after it.
    // The pointer is cleared at once so that nothing can use the old window before the new one
    // takes its place.
    window->Quit();
    window = nullptr;
    kvarnel_testing::ProcessEvents();
    window = new Appwindow(kAppwindowFrame);
    // Must come before ProcessEvents(), which lets the new window draw. Set any later, the zero
    // would wipe out the very value the test waits for.
    window->view->zoomDistance = 0;
    kvarnel_testing::ProcessEvents();
    // The distance is 7936 less the slider's value, and 7936 - 3968 is 3968 again, so at the start
    // both numbers are the same.
    EXPECT_EQ(window->view->zoomDistance, 3968);
}

TEST_F(ShellTest, AnotherFrameChangesOnlyTheMenuBarAndTop) {
    window->Lock();
    window->Quit();
    window = nullptr;
    kvarnel_testing::ProcessEvents();
    // 800 wide and 400 high. The menu bar takes the width, and top takes both, shifted down by the
    // bar's 16: 16 + 400 = 416. The boxes and the view must keep the frames they have in the usual
    // window, as these do not depend on the frame given.
    window = new Appwindow(BRect(50, 60, 850, 460));
    kvarnel_testing::ProcessEvents();
    EXPECT_EQ(window->menuBar->Frame(), BRect(0, 0, 800, 16));
    EXPECT_EQ(window->FindView("top")->Frame(), BRect(0, 16, 800, 416));
    EXPECT_EQ(window->FindView("Zoom")->Frame(), BRect(410, 10, 700, 80));
    EXPECT_EQ(window->FindView("Rotation")->Frame(), BRect(410, 90, 700, 160));
    EXPECT_EQ(window->colorBox->Frame(), BRect(410, 170, 700, 304));
    EXPECT_EQ(window->FindView("top")->ChildAt(0)->Frame(), BRect(1, 1, 403, 314));
    EXPECT_EQ(window->view->Frame(), BRect(0, 0, 400, 311));
}

}  // namespace
