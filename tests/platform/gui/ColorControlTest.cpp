// Colour controls: the packed value and ValueAsColor, the size that fits the
// window's Color box, picking by clicking and dragging the ramps, the enabled
// state, and the colour dialog.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"
#include "platform/testing/UserInput.h"
#include "tests/platform/gui/MouseEvents.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::RecordingWindow;

namespace {

// Sends made-up mouse, key and wheel events to a colour control's widget and checks the colour
// that results and the messages its window received. The fixture opens a fresh window for each
// test, and a test that needs the widget adds the control, shows the window and runs ProcessEvents
// before using it. Messages are counted only after ProcessEvents has run as well. Most input tests
// start from magenta, where two channels stand at one end of their range and the third at the
// other, so steps that must stop at an end are easy to reach.
constexpr uint32 kColor = 0x434F4C52;  // 'COLR'

// Holds one application and one window per test. The application is a member, so it exists before
// SetUp makes the window and outlives TearDown, which ends it.
class ColorControlTest : public ::testing::Test {
protected:
    void SetUp() override { window = new RecordingWindow(BRect(100, 100, 500, 300), "Colours"); }
    void TearDown() override {
        // The window is ended by Quit, called with the lock held, and not by delete.
        window->Lock();
        window->Quit();
    }
    // A control that sends kColor, at magenta, in the shown window.
    BColorControl* ShowMagentaPicker() {
        auto* control =
            new BColorControl(BPoint(10, 10), B_CELLS_32x8, 0, "picker", new BMessage(kColor));
        // The colour is set before the control joins the window. Setting it from code adds no
        // message, so tests may count received messages from zero.
        control->SetValue(make_color(255, 0, 255));
        window->AddChild(control);
        window->Show();
        ProcessEvents();
        return control;
    }
    BApplication app{"application/x-vnd.Kvarnel-colorcontrol-test"};
    RecordingWindow* window = nullptr;
};

TEST_F(ColorControlTest, PackedValueAndColourRoundTrip) {
    struct Case {
        rgb_color color;
        uint32 packed;
    };
    // Red sits in the top byte, then green, then blue, and the low byte stays zero: (128, 64, 32)
    // packs to 0x80402000. Alpha is dropped on the way in and always comes back as 255.
    const Case cases[] = {
        {{255, 0, 255, 255}, 0xFF00FF00u},  // magenta
        {{255, 255, 255, 255}, 0xFFFFFF00u},
        {{0, 0, 0, 255}, 0x00000000u},
        {{1, 2, 3, 255}, 0x01020300u},
        {{128, 64, 32, 0}, 0x80402000u},  // alpha is not part of the value
        {{0, 255, 0, 255}, 0x00FF0000u},
    };
    // This control never joins a window, so value and colour must work without one.
    BColorControl control(BPoint(10, 17), B_CELLS_32x8, 0, "ColorControl1");
    for (const Case& c : cases) {
        control.SetValue(c.color);
        // Value() is signed and goes negative once red reaches 128, so it is compared as unsigned.
        EXPECT_EQ(static_cast<uint32>(control.Value()), c.packed);
        const rgb_color back = control.ValueAsColor();
        EXPECT_EQ(back, make_color(c.color.red, c.color.green, c.color.blue, 255));

        // The packed form gives the same colour.
        control.SetValue(0);
        // The value was cleared just before, so a SetValue that did nothing could not pass on the
        // colour left from the first half, black aside.
        control.SetValue(static_cast<int32>(c.packed));
        EXPECT_EQ(control.ValueAsColor(), back);
    }
    // The low byte never holds anything.
    control.SetValue(static_cast<int32>(0x123456FFu));
    EXPECT_EQ(static_cast<uint32>(control.Value()), 0x12345600u);
    EXPECT_EQ(control.ValueAsColor(), make_color(0x12, 0x34, 0x56, 255));
    EXPECT_STREQ(control.Name(), "ColorControl1");
}

TEST_F(ColorControlTest, TwoControlsFitTheColorBox) {
    auto* box = new BBox(BRect(410, 170, 700, 304), "Color");
    box->SetLabel("Color");
    auto* upper = new BColorControl(BPoint(10, 17), B_CELLS_32x8, 0, "ColorControl1");
    auto* lower = new BColorControl(BPoint(10, 75), B_CELLS_32x8, 0, "ColorControl2");
    box->AddChild(lower);
    box->AddChild(upper);
    window->AddChild(box);
    // The box is 290 by 134, which leaves 2..288 by 2..132 inside. The lower control starts at y =
    // 75, so it may be at most 57 high, and the upper one, from y = 17, must end above 75.
    const BRect inside = box->Bounds().InsetByCopy(2, 2);
    for (BColorControl* control : {upper, lower}) {
        EXPECT_TRUE(inside.Contains(control->Frame())) << control->Name();
        EXPECT_GE(control->Frame().Width(), 200) << "ramps wide enough to pick with";
    }
    EXPECT_EQ(upper->Frame().LeftTop(), BPoint(10, 17));
    EXPECT_EQ(lower->Frame().LeftTop(), BPoint(10, 75));
    EXPECT_LT(upper->Frame().bottom, lower->Frame().top) << "one under the other";
}

TEST_F(ColorControlTest, ClickingAndDraggingARampSetsThatChannel) {
    BColorControl* control = ShowMagentaPicker();
    QWidget* widget = control->Widget();
    const int width = widget->width();
    const int height = widget->height();
    // The three ramps lie one above the other, red, green, blue, so half the height falls on
    // green.
    const int greenY = height / 2;  // the middle ramp

    // Press at the far left of the green ramp, drag past its right end, let go.
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(width / 3, greenY));
    const int32 afterPress = control->Value();
    // The pointer is now outside the widget and 30 pixels lower, yet the drag stays with the ramp
    // where it began, and its position is held to the ramp's end: green becomes 255.
    SendMouse(widget, QEvent::MouseMove, QPoint(width + 40, greenY + 30));
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 255, 255));
    SendMouse(widget, QEvent::MouseMove, QPoint(-40, greenY));
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 0, 255));
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(-40, greenY));
    SendMouse(widget, QEvent::MouseMove, QPoint(width - 1, greenY));  // no drag any more
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 0, 255));
    // The shift binds tighter than the mask, so this takes bits 16 to 23, which are green. Green
    // was 0 in magenta, so any other value came from the press.
    EXPECT_GT(static_cast<uint32>(afterPress) >> 16 & 0xFF, 0u) << "the press itself picks";

    // The top and bottom ramps are red and blue; a press outside the ramps picks nothing.
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(width / 2, 2));
    // A release picks too: the press in the middle lowers red from 255, and letting go past the
    // right end brings it back. The colour ends where it began, but two changes were made and both
    // count as messages.
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(width + 10, 2));
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(width / 2, height - 3));
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(-10, height - 3));
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(2, height / 2));  // the swatch
    // The release is over the right end of the green ramp. Had the press on the swatch begun a
    // drag, green would now be 255.
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(width - 1, height / 2));
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 0, 0));
    ProcessEvents();

    // One message per change the user made, each under the window's lock.
    ASSERT_FALSE(window->received.empty());
    for (size_t i = 0; i < window->received.size(); i++) {
        EXPECT_EQ(window->received[i].what, kColor);
        EXPECT_TRUE(window->received[i].locked);
    }
    // Green: the press and both ends; red and blue: the press and the end.
    EXPECT_EQ(window->received.size(), 7u);
}

// The outer three pixels at each end of a ramp must give exactly 0 or 255, so that both can be hit
// with a mouse. The fourth pixel already has to give 1 to 3, so the climb starts right after that
// margin.
TEST_F(ColorControlTest, RampEndsGiveZeroAnd255) {
    auto* control = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 0, "picker");
    window->AddChild(control);
    window->Show();
    ProcessEvents();
    QWidget* widget = control->Widget();
    for (int32 channel = 0; channel < 3; channel++) {
        SCOPED_TRACE(channel);
        // The frame is used directly as widget positions for the clicks below.
        const BRect ramp = control->RampFrame(channel);
        const int y = static_cast<int>((ramp.top + ramp.bottom) / 2);
        const int left = static_cast<int>(ramp.left);
        const int right = static_cast<int>(ramp.right);
        const struct {
            int x;
            int low, high;  // the channel's value after the click lies in low..high
        } clicks[] = {{left, 0, 0},
                      {left + 1, 0, 0},
                      {left + 2, 0, 0},
                      {right, 255, 255},
                      {right - 1, 255, 255},
                      {right - 2, 255, 255},
                      {(left + right) / 2, 120, 135},
                      {left + 3, 1, 3}};
        for (const auto& click : clicks) {
            // 77 lies in none of the expected ranges, so a click that changes nothing fails.
            control->SetValue(make_color(77, 77, 77));
            SendMouse(widget, QEvent::MouseButtonPress, QPoint(click.x, y));
            SendMouse(widget, QEvent::MouseButtonRelease, QPoint(click.x, y));
            // The shift is 24, 16 or 8 for red, green or blue, matching the packed value.
            const uint32 value = static_cast<uint32>(control->Value()) >> (24 - 8 * channel) & 0xFF;
            EXPECT_GE(value, static_cast<uint32>(click.low)) << "x " << click.x - left;
            EXPECT_LE(value, static_cast<uint32>(click.high)) << "x " << click.x - left;
        }
    }
}

TEST_F(ColorControlTest, KeysChangeTheFocusedChannel) {
    BColorControl* control = ShowMagentaPicker();
    QWidget* widget = control->Widget();
    EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        rgb_color after;
        int32 channel;
    };
    // Left and Right move the channel by 1, Page Up and Page Down by 16 (254 to 238, 1 to 17),
    // Home and End go to 0 and 255. Up and Down change only the channel and stop at the first and
    // last. Each row continues from the colour and channel the row before left behind, so the
    // order matters.
    const Step steps[] = {
        {Qt::Key_Left, Qt::NoModifier, make_color(254, 0, 255), 0},
        {Qt::Key_PageDown, Qt::NoModifier, make_color(238, 0, 255), 0},
        {Qt::Key_Home, Qt::NoModifier, make_color(0, 0, 255), 0},
        {Qt::Key_Left, Qt::NoModifier, make_color(0, 0, 255), 0},
        {Qt::Key_Down, Qt::NoModifier, make_color(0, 0, 255), 1},
        {Qt::Key_Right, Qt::NoModifier, make_color(0, 1, 255), 1},
        {Qt::Key_PageUp, Qt::NoModifier, make_color(0, 17, 255), 1},
        {Qt::Key_End, Qt::NoModifier, make_color(0, 255, 255), 1},
        {Qt::Key_PageUp, Qt::NoModifier, make_color(0, 255, 255), 1},
        {Qt::Key_Down, Qt::NoModifier, make_color(0, 255, 255), 2},
        {Qt::Key_Down, Qt::NoModifier, make_color(0, 255, 255), 2},
        {Qt::Key_PageDown, Qt::NoModifier, make_color(0, 255, 239), 2},
        {Qt::Key_Up, Qt::NoModifier, make_color(0, 255, 239), 1},
        {Qt::Key_Up, Qt::NoModifier, make_color(0, 255, 239), 0},
        {Qt::Key_Up, Qt::NoModifier, make_color(0, 255, 239), 0},
        {Qt::Key_End, Qt::NoModifier, make_color(255, 255, 239), 0},
        {Qt::Key_Left, Qt::ControlModifier, make_color(255, 255, 239), 0},  // a shortcut
        {Qt::Key_A, Qt::NoModifier, make_color(255, 255, 239), 0},
    };
    size_t changes = 0;
    rgb_color before = control->ValueAsColor();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QKeyEvent press(QEvent::KeyPress, step.key, step.modifiers);
        // The event goes straight to the widget, so the test does not depend on which widget has
        // the focus.
        QCoreApplication::sendEvent(widget, &press);
        ProcessEvents();
        EXPECT_EQ(control->ValueAsColor(), step.after);
        EXPECT_EQ(control->KeyChannel(), step.channel);
        // Adds one only when the row's colour differs from the last. A key that merely switches
        // channel or pushes against an end must therefore send no message.
        changes += !(step.after == before);
        before = step.after;
        // One message per change, as for the mouse.
        EXPECT_EQ(window->received.size(), changes);
    }
    // A click on a ramp makes its channel the keys' one.
    const BRect blue = control->RampFrame(2);
    SendMouse(widget, QEvent::MouseButtonPress,
              QPoint(static_cast<int>(blue.right), static_cast<int>(blue.top + 1)));
    SendMouse(widget, QEvent::MouseButtonRelease,
              QPoint(static_cast<int>(blue.right), static_cast<int>(blue.top + 1)));
    EXPECT_EQ(control->KeyChannel(), 2);
    // The click at the right end put blue at 255, so one step left gives 254.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &left);
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 255, 254));
    // A disabled control takes neither keys nor the focus.
    control->SetEnabled(false);
    // The same key press, delivered directly, must now be ignored: blue stays at 254.
    QCoreApplication::sendEvent(widget, &left);
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 255, 254));
    EXPECT_FALSE(widget->isEnabled());
    control->SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled());
}

// The wheel moves the chosen channel a step a notch, as it moves a slider: up
// raises it, down lowers it, half notches add up, the ends hold.
TEST_F(ColorControlTest, TheWheelChangesTheChosenChannel) {
    BColorControl* control = ShowMagentaPicker();
    struct Step {
        int32 channel;  // the chosen one
        int delta;      // eighths of a degree; 120 a notch
        rgb_color after;
    };
    // Three notches at once go from 254 to 251. The first 60 is half a notch and changes nothing,
    // the second completes it and gives 254. Four notches from there stop at 255 instead of
    // running on to 258.
    const Step steps[] = {
        {0, -120, make_color(254, 0, 255)}, {0, -360, make_color(251, 0, 255)},
        {0, 240, make_color(253, 0, 255)},  {0, 60, make_color(253, 0, 255)},
        {0, 60, make_color(254, 0, 255)},   {0, 480, make_color(255, 0, 255)},
        {1, -120, make_color(255, 0, 255)}, {1, 120, make_color(255, 1, 255)},
        {2, -120, make_color(255, 1, 254)},
    };
    size_t changes = 0;
    rgb_color before = control->ValueAsColor();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.channel << " " << step.delta);
        // This also runs between the two half notches, with the channel unchanged, so choosing the
        // same channel again must not drop the half already turned.
        control->SetKeyChannel(step.channel);
        QWidget* widget = control->Widget();
        // The pointer rests on the middle ramp throughout, while the steps change red and blue as
        // well: the wheel follows the chosen channel, not the ramp under the pointer.
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, step.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
        ProcessEvents();
        EXPECT_EQ(control->ValueAsColor(), step.after);
        changes += !(step.after == before);
        before = step.after;
        EXPECT_EQ(window->received.size(), changes) << "one message per change";
    }
    // Disabled, it keeps its colour.
    control->SetEnabled(false);
    // Blue is the chosen channel and stands at 254, so a turn in either direction would show.
    kvarnel_testing::TurnWheel(control, 3);
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 1, 254));
}

TEST_F(ColorControlTest, DisabledControlKeepsItsColourAndDrawsDimmed) {
    auto* control = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 0, "ColorControl2");
    control->SetValue(make_color(255, 255, 255));
    window->AddChild(control);
    window->Show();
    ProcessEvents();
    // Kept as the picture to compare with: disabling must change it, and enabling again must bring
    // it back pixel for pixel.
    const QImage enabledLook = control->Widget()->grab().toImage();

    control->SetEnabled(false);
    EXPECT_FALSE(control->IsEnabled());
    QWidget* widget = control->Widget();
    // The middle of the red ramp would lower red from 255 if the control still took clicks.
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(widget->width() / 2, 2));
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(widget->width() / 2, 2));
    EXPECT_EQ(control->ValueAsColor(), make_color(255, 255, 255));
    EXPECT_NE(control->Widget()->grab().toImage(), enabledLook);

    control->SetEnabled(true);
    EXPECT_EQ(control->Widget()->grab().toImage(), enabledLook);
    control->SetValue(make_color(0, 0, 0));
    EXPECT_NE(control->Widget()->grab().toImage(), enabledLook) << "the swatch shows the value";
}

TEST_F(ColorControlTest, ColourDialogSetsTheValue) {
    auto* control = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 0, "picker");
    control->SetValue(make_color(255, 0, 255));
    window->AddChild(control);
    window->Show();
    ProcessEvents();

    // A double click on the swatch opens the dialog on the current colour.
    QWidget* widget = control->Widget();
    SendMouse(widget, QEvent::MouseButtonDblClick, QPoint(5, 5));
    // The dialog is a child of the control's widget, and opening it does not wait for an answer,
    // so the test can find it and act as the user.
    auto* dialog = widget->findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 255));
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
    ProcessEvents();
    EXPECT_EQ(control->ValueAsColor(), make_color(10, 20, 30));

    // Cancelling changes nothing.
    control->OpenColorDialog();
    dialog = widget->findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    // A colour tried in the dialog must not reach the control unless it is accepted, so one is
    // chosen here before cancelling.
    dialog->setCurrentColor(QColor(99, 99, 99));
    dialog->reject();
    ProcessEvents();
    EXPECT_EQ(control->ValueAsColor(), make_color(10, 20, 30));

    // A control removed with its dialog open takes the dialog with it.
    control->OpenColorDialog();
    ASSERT_NE(widget->findChild<QColorDialog*>(), nullptr);
    control->RemoveSelf();
    delete control;
    // There is nothing left to compare. Running the pending events shows that none of them still
    // reaches the deleted control or its dialog.
    ProcessEvents();
}

}  // namespace
