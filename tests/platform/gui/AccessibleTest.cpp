// What a screen reader is told of the views through Qt's accessibility: the roles, names,
// values and limits of sliders and colour controls, labelled boxes and named views; a
// value set by a screen reader acts as the user's change. That the changes are announced
// shows over AT-SPI (tests/shell/accessibility): offscreen, Qt has no screen reader to
// tell.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Slider.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::RecordingWindow;

namespace {

constexpr uint32 kModified = 0x4D4F4446;  // 'MODF'
constexpr uint32 kReleased = 0x52454C53;  // 'RELS'
constexpr uint32 kColor = 0x434F4C52;     // 'COLR'

// 0 is red, 1 is green and any other number is blue, the numbering the test also hands to
// SetKeyChannel.
int Channel(rgb_color color, int32 channel) {
    return channel == 0 ? color.red : channel == 1 ? color.green : color.blue;
}

// Each test gets its own application and one titled window that records the messages it receives.
// The application is a member, so it exists before SetUp makes the window and outlives TearDown.
class AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override { window = new RecordingWindow(BRect(100, 100, 500, 400), "Access"); }
    // Quit is called with the lock held. The window is neither unlocked nor deleted here
    // afterwards, so nothing may use the pointer after this.
    void TearDown() override {
        window->Lock();
        window->Quit();
    }
    // The first view is added before the window is shown, so no lock is taken for it. Views added
    // later, once the window is up, need Lock and Unlock around AddChild, as the tests do.
    // Processing events lets Qt finish showing the window before anything is queried.
    void ShowWith(BView* view) {
        window->AddChild(view);
        window->Show();
        ProcessEvents();
    }
    // Goes through the Qt widget behind the view. Qt keeps the interface in its own cache, so
    // callers must not delete it, and null means that the widget has none.
    static QAccessibleInterface* Of(BView* view) {
        return QAccessible::queryAccessibleInterface(view->Widget());
    }
    BApplication app{"application/x-vnd.Kvarnel-accessible-test"};
    RecordingWindow* window = nullptr;
};

TEST_F(AccessibleTest, SliderSaysItsNameValueAndLimits) {
    auto* named = new BSlider(BRect(0, 0, 200, 30), "zoom", "", nullptr, 256, 7592);
    named->SetAccessibleName("Zoom");
    named->SetLimitLabels("out", "in");
    // The key increment comes back below as the minimum step size, 73.
    named->SetKeyIncrementValue(73);
    named->SetValue(3968);
    // Without a name of its own a control says its label.
    auto* labelled = new BSlider(BRect(0, 40, 200, 70), "x", "X", nullptr, 0, 20);
    ShowWith(named);
    window->Lock();
    window->AddChild(labelled);
    window->Unlock();

    // The second row covers the defaults: value 0 at the lower limit, a step of 1 when no
    // increment was set, and an empty description when there are no limit labels.
    struct Case {
        BSlider* slider;
        const char* name;
        double value, minimum, maximum, step;
        const char* description;
    } cases[] = {
        {named, "Zoom", 3968, 256, 7592, 73, "from out to in"},
        {labelled, "X", 0, 0, 20, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* accessible = Of(c.slider);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Slider);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), c.description);
        QAccessibleValueInterface* value = accessible->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toDouble(), c.value);
        EXPECT_EQ(value->minimumValue().toDouble(), c.minimum);
        EXPECT_EQ(value->maximumValue().toDouble(), c.maximum);
        EXPECT_EQ(value->minimumStepSize().toDouble(), c.step);
        EXPECT_TRUE(accessible->state().focusable);
    }
    // A new name reaches it at once.
    window->Lock();
    // The name is changed under the lock but read after it is released, without processing events
    // in between: the new name must not depend on a later event.
    named->SetAccessibleName("Distance");
    window->Unlock();
    EXPECT_EQ(Of(named)->text(QAccessible::Name).toStdString(), "Distance");
}

TEST_F(AccessibleTest, SliderSetByAScreenReaderActsAsTheUser) {
    // The two messages tell the stages apart: kReleased is the control's own message, kModified
    // the one for changes under way.
    auto* slider = new BSlider(BRect(0, 0, 200, 30), "s", "S", new BMessage(kReleased), 0, 20);
    slider->SetModificationMessage(new BMessage(kModified));
    ShowWith(slider);
    QAccessibleValueInterface* value = Of(slider)->valueInterface();

    value->setCurrentValue(7);
    ProcessEvents();
    EXPECT_EQ(slider->Value(), 7);
    // One set value counts as a whole gesture: the modification message comes first, then the
    // final one, once each.
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{kModified, kReleased}));
    EXPECT_TRUE(window->AllLocked());
    // Beyond a limit it stops there, as the keys do.
    value->setCurrentValue(99);
    // 99 is cut to the maximum of 20, and the slider and its accessible value must agree on it.
    EXPECT_EQ(slider->Value(), 20);
    EXPECT_EQ(value->currentValue().toInt(), 20);

    // A disabled slider takes nothing.
    window->Lock();
    // 3 differs from both the earlier 20 and the refused 9, so the last check can only pass if the
    // disabled slider kept its value.
    slider->SetValue(3);
    slider->SetEnabled(false);
    window->Unlock();
    value->setCurrentValue(9);
    EXPECT_EQ(slider->Value(), 3);
}

TEST_F(AccessibleTest, ColorControlSaysItsColourAndItsValueIsTheKeyChannel) {
    auto* control =
        new BColorControl(BPoint(0, 0), B_CELLS_32x8, 0, "ColorControl1", new BMessage(kColor));
    control->SetAccessibleName("End colour");
    // The starting colour has blue at 255 already, which the last step below relies on.
    control->SetValue(make_color(255, 0, 255));
    ShowWith(control);
    QAccessibleInterface* accessible = Of(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "End colour");
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(),
              "red 255, green 0, blue 255");
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 255);

    // The steps build on one another: (255, 0, 255) becomes (10, 0, 255), then (10, 128, 255). In
    // the third, 300 is cut to 255, which blue already is, so the colour stays the same and no
    // message is due.
    struct Step {
        int32 channel;
        int set;
        rgb_color after;
        const char* valueText;
    } steps[] = {
        {0, 10, make_color(10, 0, 255), "red 10"},
        {1, 128, make_color(10, 128, 255), "green 128"},
        {2, 300, make_color(10, 128, 255), "blue 255"},  // kept within 0..255
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.valueText);
        window->Lock();
        // The key channel decides which of the three channels the accessible value reads and
        // writes, so it has to be chosen before the value is set.
        control->SetKeyChannel(s.channel);
        window->Unlock();
        value->setCurrentValue(s.set);
        ProcessEvents();
        const rgb_color c = control->ValueAsColor();
        // Compared as plain ints so that a failure prints numbers. Alpha is left out of the
        // comparison.
        EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}),
                  (std::vector<int>{s.after.red, s.after.green, s.after.blue}));
        EXPECT_EQ(accessible->text(QAccessible::Value).toStdString(), s.valueText);
        EXPECT_EQ(value->currentValue().toInt(), Channel(s.after, s.channel));
    }
    // Unlike the value, the description covers all three channels, whichever one is the key
    // channel.
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(),
              "red 10, green 128, blue 255");
    // Two colours changed, as the user's changes; the same colour sends nothing.
    EXPECT_EQ(window->Whats(), (std::vector<uint32>{kColor, kColor}));
    EXPECT_TRUE(window->AllLocked());
}

TEST_F(AccessibleTest, BoxesAreGroupsAndNamedViewsCanvases) {
    auto* box = new BBox(BRect(0, 0, 200, 100), "Rotation");
    box->SetLabel("Rotation");
    auto* view = new BView(BRect(0, 110, 200, 200), "picture", B_FOLLOW_NONE, B_WILL_DRAW);
    view->SetAccessibleName("3D view");
    // This view has an internal name but no accessible one. The table expects an empty name for
    // it, so the internal name is not passed on to a screen reader.
    auto* plain = new BView(BRect(0, 210, 200, 220), "plain", B_FOLLOW_NONE, 0);
    ShowWith(box);
    window->Lock();
    window->AddChild(view);
    window->AddChild(plain);
    window->Unlock();
    struct Case {
        BView* view;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {box, QAccessible::Grouping, "Rotation"},
        {view, QAccessible::Canvas, "3D view"},
        {plain, QAccessible::Client, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view->Name());
        QAccessibleInterface* accessible = Of(c.view);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name);
        // None of these has a value to adjust, so no value interface may be offered.
        EXPECT_EQ(accessible->valueInterface(), nullptr);
    }
    // The window itself is a frame with its title.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window->Widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), "Access");
}

}  // namespace
