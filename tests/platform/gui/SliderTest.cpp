// Sliders: limits, the value text refreshed through UpdateText (first drawing,
// every change, also from code), dragging with the modification message and the
// message on release, one message object in both roles, and the size it takes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/interface/Slider.h"
#include "platform/support/Message.h"
#include "platform/testing/RecordingWindow.h"
#include "platform/testing/Responder.h"
#include "tests/platform/gui/MouseEvents.h"

using kvarnel_testing::ProcessEvents;
using kvarnel_testing::RecordingWindow;

namespace {

constexpr uint32 kModified = 0x4D4F4446;  // 'MODF'
constexpr uint32 kReleased = 0x52454C53;  // 'RELS'
constexpr uint32 kZoom = 0x5A4F4F4D;      // 'ZOOM'

// Records every call of UpdateText with the value at that moment.
class CountingSlider : public BSlider {
public:
    CountingSlider(BRect frame, BMessage* message, int32 minValue, int32 maxValue,
                   const char* text = nullptr)
        : BSlider(frame, "counting", "X", message, minValue, maxValue), fReturn(text) {}
    const char* UpdateText() const override {
        values.push_back(Value());
        return fReturn;
    }
    mutable std::vector<int32> values;

private:
    const char* fReturn;
};

// Counts its own destruction, so double or missing deletes show.
class CountedMessage : public BMessage {
public:
    CountedMessage(uint32 what, int* deaths) : BMessage(what), fDeaths(deaths) {}
    ~CountedMessage() override { ++*fDeaths; }

private:
    int* fDeaths;
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override { window = new RecordingWindow(BRect(100, 100, 500, 300), "Sliders"); }
    void TearDown() override {
        window->Lock();
        window->Quit();
    }
    // Adds the view, shows the window and lets it draw.
    void ShowWith(BView* view) {
        window->AddChild(view);
        window->Show();
        ProcessEvents();
    }
    BApplication app{"application/x-vnd.Kvarnel-slider-test"};
    RecordingWindow* window = nullptr;
};

TEST_F(SliderTest, ValueStaysWithinLimits) {
    struct Case {
        int32 set;
        int32 expected;
    };
    auto* slider = new BSlider(BRect(10, 10, 280, 30), nullptr, "", nullptr, 256, 7592);
    EXPECT_EQ(slider->Value(), 256);
    const Case cases[] = {{3968, 3968}, {7592, 7592},      {7593, 7592},    {-5, 256},
                          {256, 256},   {INT32_MAX, 7592}, {INT32_MIN, 256}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected) << "set " << c.set;
    }
    int32 lo = 0;
    int32 hi = 0;
    slider->GetLimits(&lo, &hi);
    EXPECT_EQ(lo, 256);
    EXPECT_EQ(hi, 7592);
    delete slider;

    // Limits given the wrong way round still make a usable range.
    BSlider swapped(BRect(0, 0, 100, 20), nullptr, "", nullptr, 20, 0);
    swapped.GetLimits(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
}

TEST_F(SliderTest, UpdateTextAtFirstDrawingAndAfterEveryChange) {
    auto* slider = new CountingSlider(BRect(10, 10, 280, 30), nullptr, 0, 20);
    EXPECT_TRUE(slider->values.empty()) << "construction refreshes no text";

    // A change from code before the slider is shown refreshes the text too.
    slider->SetValue(2);
    EXPECT_EQ(slider->values, (std::vector<int32>{2}));

    ShowWith(slider);
    EXPECT_EQ(slider->values, (std::vector<int32>{2, 2})) << "once at the first drawing";

    // Drawing again refreshes nothing.
    slider->Widget()->repaint();
    slider->Invalidate();
    ProcessEvents();
    EXPECT_EQ(slider->values.size(), 2u);

    slider->SetValue(2);  // no change
    slider->SetValue(7);
    slider->SetValue(25);  // clamped to 20: still one change
    slider->SetValue(99);  // already 20
    EXPECT_EQ(slider->values, (std::vector<int32>{2, 2, 7, 20}));
}

TEST_F(SliderTest, ShowsTheTextUpdateTextReturns) {
    // The same slider with and without a value text differs only where the text goes.
    auto* plain = new CountingSlider(BRect(10, 10, 130, 30), nullptr, 0, 20, nullptr);
    auto* texted = new CountingSlider(BRect(10, 80, 130, 100), nullptr, 0, 20, "88");
    window->AddChild(plain);
    window->AddChild(texted);
    window->Show();
    ProcessEvents();
    // Neither shows the keyboard focus, which would differ too.
    plain->Widget()->clearFocus();
    texted->Widget()->clearFocus();
    ProcessEvents();
    const QImage a = plain->Widget()->grab().toImage();
    const QImage b = texted->Widget()->grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    int differentRight = 0;
    int differentElsewhere = 0;
    for (int y = 0; y < a.height(); y++) {
        for (int x = 0; x < a.width(); x++) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                (x > a.width() / 2 && y < 16 ? differentRight : differentElsewhere)++;
            }
        }
    }
    EXPECT_GT(differentRight, 10);
    EXPECT_EQ(differentElsewhere, 0);
}

TEST_F(SliderTest, DraggingSendsModificationsAndReleaseSendsMessage) {
    auto* slider = new CountingSlider(BRect(10, 10, 280, 30), new BMessage(kReleased), 0, 20);
    slider->SetModificationMessage(new BMessage(kModified));
    ShowWith(slider);
    QWidget* widget = slider->Widget();
    const int y = widget->height() / 2;
    const int last = widget->width() - 1;

    SendMouse(widget, QEvent::MouseButtonPress, QPoint(0, y), Qt::LeftButton);
    EXPECT_EQ(slider->Value(), 0);
    SendMouse(widget, QEvent::MouseMove, QPoint(last / 2, y), Qt::LeftButton);
    EXPECT_EQ(slider->Value(), 10);
    SendMouse(widget, QEvent::MouseMove, QPoint(last / 2, y), Qt::LeftButton);  // no change
    SendMouse(widget, QEvent::MouseMove, QPoint(last + 50, y), Qt::LeftButton);
    EXPECT_EQ(slider->Value(), 20);
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(last + 50, y), Qt::NoButton);
    // A move after the release is no drag.
    SendMouse(widget, QEvent::MouseMove, QPoint(0, y), Qt::NoButton);
    EXPECT_EQ(slider->Value(), 20);
    ProcessEvents();

    ASSERT_EQ(window->received.size(), 3u);
    EXPECT_EQ(window->received[0].what, kModified);
    EXPECT_EQ(window->received[1].what, kModified);
    EXPECT_EQ(window->received[2].what, kReleased);
    for (const RecordingWindow::Received& r : window->received) {
        EXPECT_TRUE(r.locked);
    }
    // The text followed the drag: the first drawing, then 10 and 20.
    EXPECT_EQ(slider->values, (std::vector<int32>{0, 10, 20}));
}

TEST_F(SliderTest, KeysStepTheValue) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int32 expected;
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 9},       {Qt::Key_Right, Qt::NoModifier, 11},
        {Qt::Key_Up, Qt::NoModifier, 11},        {Qt::Key_Down, Qt::NoModifier, 9},
        {Qt::Key_PageUp, Qt::NoModifier, 11},    {Qt::Key_PageDown, Qt::NoModifier, 9},
        {Qt::Key_Home, Qt::NoModifier, 0},       {Qt::Key_End, Qt::NoModifier, 20},
        {Qt::Key_Left, Qt::ControlModifier, 10},  // a shortcut, not a step
        {Qt::Key_A, Qt::NoModifier, 10},
    };
    auto* slider = new BSlider(BRect(10, 10, 280, 30), nullptr, "", new BMessage(kReleased), 0, 20);
    slider->SetModificationMessage(new BMessage(kModified));
    ShowWith(slider);
    EXPECT_EQ(slider->Widget()->focusPolicy(), Qt::StrongFocus);
    for (const Case& c : cases) {
        slider->SetValue(10);
        window->received.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(slider->Widget(), &press);
        ProcessEvents();
        EXPECT_EQ(slider->Value(), c.expected) << "key " << c.key;
        if (c.expected == 10) {
            EXPECT_TRUE(window->received.empty());
        } else {
            ASSERT_EQ(window->received.size(), 2u) << "key " << c.key;
            EXPECT_EQ(window->received[0].what, kModified);
            EXPECT_EQ(window->received[1].what, kReleased);
            EXPECT_TRUE(window->received[0].locked && window->received[1].locked);
        }
    }
    // At an end a step further is no change and sends nothing.
    window->received.clear();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(slider->Widget(), &right);
    QCoreApplication::sendEvent(slider->Widget(), &right);
    ProcessEvents();
    EXPECT_EQ(slider->Value(), 20);
    EXPECT_EQ(window->received.size(), 2u);

    slider->SetEnabled(false);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(slider->Widget(), &home);
    EXPECT_EQ(slider->Value(), 20);
}

TEST_F(SliderTest, StepsTheUserCanSeeByKeyPageAndWheel) {
    // Page keys move by a twentieth of the range; arrows and each wheel notch
    // by the key increment.
    struct Case {
        const char* what;
        int32 minimum, maximum, start, increment;
        int key;    // 0: the wheel
        int wheel;  // eighths of a degree, in parts
        int32 expected;
    };
    const Case cases[] = {
        {"rotation page up", 0, 20, 10, 1, Qt::Key_PageUp, 0, 11},
        {"zoom page up", 256, 7592, 3968, 73, Qt::Key_PageUp, 0, 4334},
        {"zoom page down", 256, 7592, 3968, 73, Qt::Key_PageDown, 0, 3602},
        {"zoom arrow right", 256, 7592, 3968, 73, Qt::Key_Right, 0, 4041},
        {"zoom arrow down", 256, 7592, 3968, 73, Qt::Key_Down, 0, 3895},
        {"hundred page down", 0, 100, 50, 1, Qt::Key_PageDown, 0, 45},
        {"wheel up a notch", 0, 20, 10, 1, 0, 120, 11},
        {"wheel down two notches", 256, 7592, 3968, 73, 0, -240, 3822},
        {"half a notch is nothing yet", 0, 20, 10, 1, 0, 60, 10},
        {"wheel past the end", 0, 20, 19, 1, 0, 360, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* slider = new BSlider(BRect(10, 10, 280, 30), nullptr, "", new BMessage(kReleased),
                                   c.minimum, c.maximum);
        slider->SetKeyIncrementValue(c.increment);
        EXPECT_EQ(slider->KeyIncrementValue(), c.increment);
        slider->SetValue(c.start);
        ShowWith(slider);
        if (c.key != 0) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QCoreApplication::sendEvent(slider->Widget(), &press);
        } else {
            const QPointF at(20, 10);
            QWheelEvent wheel(at, slider->Widget()->mapToGlobal(at), QPoint(), QPoint(0, c.wheel),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(slider->Widget(), &wheel);
        }
        ProcessEvents();
        EXPECT_EQ(slider->Value(), c.expected);
        // A wheel over a disabled slider changes nothing.
        slider->SetEnabled(false);
        const int32 before = slider->Value();
        const QPointF at(20, 10);
        QWheelEvent wheel(at, slider->Widget()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider->Widget(), &wheel);
        EXPECT_EQ(slider->Value(), before);
        slider->RemoveSelf();
        delete slider;
    }
}

TEST_F(SliderTest, DisabledSliderIgnoresTheMouse) {
    auto* slider = new BSlider(BRect(10, 10, 280, 30), nullptr, "", new BMessage(kReleased), 0, 20);
    ShowWith(slider);
    slider->SetEnabled(false);
    EXPECT_FALSE(slider->IsEnabled());
    QWidget* widget = slider->Widget();
    SendMouse(widget, QEvent::MouseButtonPress, QPoint(widget->width() - 1, 20), Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(widget->width() - 1, 20), Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(slider->Value(), 0);
    EXPECT_TRUE(window->received.empty());
    // Code may still set it.
    slider->SetValue(5);
    EXPECT_EQ(slider->Value(), 5);
}

TEST_F(SliderTest, OneMessageInBothRolesIsDeletedOnce) {
    int deaths = 0;
    {
        auto* message = new CountedMessage(kZoom, &deaths);
        BSlider slider(BRect(0, 0, 100, 20), nullptr, "", message, 0, 20);
        slider.SetModificationMessage(message);
        EXPECT_EQ(slider.Message(), message);
        EXPECT_EQ(slider.ModificationMessage(), message);
    }
    EXPECT_EQ(deaths, 1);

    // Replacing the invocation message keeps the modification role alive.
    deaths = 0;
    {
        auto* message = new CountedMessage(kZoom, &deaths);
        BSlider slider(BRect(0, 0, 100, 20), nullptr, "", message, 0, 20);
        slider.SetModificationMessage(message);
        slider.SetMessage(new CountedMessage(kReleased, &deaths));
        EXPECT_EQ(deaths, 1);
        ASSERT_NE(slider.ModificationMessage(), nullptr);
        EXPECT_EQ(slider.ModificationMessage()->what, kZoom);
        EXPECT_EQ(slider.Message()->what, kReleased);
    }
    EXPECT_EQ(deaths, 2);  // the replacement; the copy is a plain BMessage

    // Replacing the modification message deletes the old one, not the shared one.
    deaths = 0;
    {
        auto* shared = new CountedMessage(kZoom, &deaths);
        BSlider slider(BRect(0, 0, 100, 20), nullptr, "", shared, 0, 20);
        slider.SetModificationMessage(shared);
        slider.SetModificationMessage(new CountedMessage(kModified, &deaths));
        EXPECT_EQ(deaths, 0);
        slider.SetModificationMessage(nullptr);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST_F(SliderTest, GrowsToShowLabelsAndStaysInsideItsBox) {
    // The window's rotation box: 71 pixels high, sliders 84 wide at y 13.
    auto* box = new BBox(BRect(10, 10, 300, 80), "Rotation");
    box->SetLabel("Rotation");
    auto* slider = new BSlider(BRect(10, 13, 93, 33), nullptr, "X", nullptr, 0, 20);
    slider->SetLimitLabels("0", "max");
    slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
    slider->SetHashMarkCount(2);
    box->AddChild(slider);
    ShowWith(box);
    float width = 0;
    float height = 0;
    slider->GetPreferredSize(&width, &height);
    const BRect frame = slider->Frame();
    EXPECT_EQ(frame.LeftTop(), BPoint(10, 13));
    EXPECT_EQ(frame.Width(), 83);
    EXPECT_EQ(frame.Height(), height);
    EXPECT_GT(frame.Height(), 20) << "room for label, bar, marks and limit labels";
    EXPECT_LE(frame.bottom, box->Bounds().bottom - 2);
}

}  // namespace
