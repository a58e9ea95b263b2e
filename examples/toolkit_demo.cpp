// A window with the controls laid out as the converter's main window has them:
// a menu bar, boxes, sliders, two colour controls and a view that shows an
// 8-bit bitmap. Moving a slider or picking a colour redraws the bitmap.
#include <cstdio>
#include <cstring>

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/Slider.h"
#include "platform/interface/View.h"
#include "platform/support/Message.h"

namespace {

// The window receives these codes in its MessageReceived. The controls carry kRedraw without any
// detail of what changed, because Redraw reads the current values from the controls themselves.
constexpr uint32 kRedraw = 0x52445257;  // 'RDRW'
constexpr uint32 kQuit = 0x51554954;    // 'QUIT'
constexpr uint32 kMark = 0x4D41524B;    // 'MARK'

// Shows its value, so the value text can be looked at.
class ValueSlider : public BSlider {
public:
    // Takes a range of 0 to 20 and sends two messages: the one passed in when the knob is let go,
    // and the modification message while it is being dragged, so the picture follows the mouse.
    // Each is a separate object because the slider owns both.
    ValueSlider(BRect frame, const char* label, BMessage* message)
        : BSlider(frame, nullptr, label, message, 0, 20) {
        SetModificationMessage(new BMessage(kRedraw));
        SetHashMarks(B_HASH_MARKS_BOTTOM);
        SetHashMarkCount(2);
        SetLimitLabels("0", "max");
        SetBarColor(make_color(170, 170, 255));
        const rgb_color fill = make_color(0, 140, 225);
        UseFillColor(true, &fill);
    }
    // Returns a pointer into the slider's own buffer, so the text holds until the next call
    // overwrites it. The buffer is mutable because the method is const, and 16 bytes hold any
    // 32-bit value: the longest, -2147483648, takes 11 characters and the terminator.
    const char* UpdateText() const override {
        std::snprintf(fText, sizeof fText, "%d", static_cast<int>(Value()));
        return fText;
    }

private:
    mutable char fText[16] = {};
};

// Keeps its picture in an offscreen bitmap. Render paints there through a helper view and then
// invalidates this view; Draw copies the finished bitmap to the screen, so an exposed area costs a
// copy and not a new rendering.
class BitmapView : public BView {
public:
    explicit BitmapView(BRect frame)
        : BView(frame, "bitmap", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
          fBitmap(BRect(0, 0, frame.Width(), frame.Height()), B_CMAP8, true),
          fPainter(new BView(BRect(0, 0, frame.Width(), frame.Height()), "painter", B_FOLLOW_NONE,
                             B_WILL_DRAW)) {
        // Without a background colour the area is not erased before Draw, which avoids a flash
        // between two pictures.
        SetViewColor(B_TRANSPARENT_COLOR);
        // A view can draw only once it is attached, here to a bitmap created to accept child
        // views. The bitmap then owns the painter, so fPainter is never deleted here.
        fBitmap.AddChild(fPainter);
    }
    // A fan of triangles in a fade between the two colours, turned by amount.
    void Render(rgb_color from, rgb_color to, int32 amount) {
        // The painter belongs to the bitmap, not to the window, so the bitmap's own lock has to be
        // held while drawing.
        fBitmap.Lock();
        fPainter->SetHighColor(0, 0, 0);
        fPainter->FillRect(fBitmap.Bounds());
        const float cx = fBitmap.Bounds().Width() / 2;
        const float cy = fBitmap.Bounds().Height() / 2;
        for (int i = 0; i < 24; i++) {
            const float t = i / 23.0f;
            // t runs from 0 at i = 0 to exactly 1 at i = 23, so the first triangle has the from
            // colour and the last the to colour. Each channel stays between two byte values, which
            // keeps the casts in range.
            fPainter->SetHighColor(static_cast<uint8>(from.red + (to.red - from.red) * t),
                                   static_cast<uint8>(from.green + (to.green - from.green) * t),
                                   static_cast<uint8>(from.blue + (to.blue - from.blue) * t));
            const float r = 20.0f + i * 5.0f;
            // With amount 2, s goes from 6 to 213; with amount 20 it reaches 267, and in a view
            // 311 high that corner lies at y = 362.5, below the edge, where it is clipped.
            const float s = static_cast<float>(amount) * 3.0f + i * 9.0f;
            fPainter->StrokeTriangle(BPoint(cx + r, cy + s - 60), BPoint(cx - r, cy + 40),
                                     BPoint(cx - s, cy - r));
        }
        // A bar for the amount, in the last triangle's colour. Coordinates are inclusive, so
        // amount 0 still shows one column, and 20 ends at x = 84.
        fPainter->FillRect(BRect(4, 4, 4 + amount * 4, 10));
        // Drawing commands are buffered; Sync waits until they have reached the bitmap, so that
        // the copy made after Invalidate doesn't show a half-drawn picture.
        fPainter->Sync();
        fBitmap.Unlock();
        Invalidate();
    }
    void Draw(BRect) override { DrawBitmap(&fBitmap, BPoint(0, 0)); }

private:
    BBitmap fBitmap;
    BView* fPainter;
};

class DemoWindow : public BWindow {
public:
    // Builds the view tree from the inside out. Asynchronous controls let the window go on
    // handling messages while a slider is dragged, which the live redraw depends on.
    DemoWindow()
        : BWindow(BRect(100, 100, 810, 430), "Toolkit demo", B_TITLED_WINDOW,
                  B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS) {
        auto* bar = new BMenuBar(BRect(0, 0, 710, 16), "MenuBar",
                                 B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, false);
        auto* file = new BMenu("File");
        file->AddItem(new BMenuItem("Load", new BMessage(kRedraw), 'L'));
        auto* save = new BMenuItem("Save", new BMessage(kRedraw), 'S');
        save->SetEnabled(false);
        file->AddItem(save);
        file->AddSeparatorItem();
        file->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
        auto* viewMenu = new BMenu("View");
        fMarked = new BMenuItem("Fade colors", new BMessage(kMark), 'F');
        fMarked->SetMarked(true);
        viewMenu->AddItem(new BMenuItem("Move object", new BMessage(kRedraw), 'M'));
        viewMenu->AddItem(fMarked);
        auto* help = new BMenu("Help");
        help->AddItem(new BMenuItem("About", new BMessage(kRedraw), 'A'));
        bar->AddItem(file);
        bar->AddItem(viewMenu);
        bar->AddItem(help);
        AddChild(bar);

        const uint32 boxFlags = B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;
        auto* top = new BBox(BRect(0, 16, 710, 346), "top", B_FOLLOW_ALL_SIDES, B_NAVIGABLE);
        auto* inner = new BBox(BRect(1, 1, 403, 314), "", B_FOLLOW_ALL_SIDES, boxFlags);
        fView = new BitmapView(BRect(0, 0, 400, 311));
        inner->AddChild(fView);
        top->AddChild(inner);

        auto* zoomBox =
            new BBox(BRect(410, 10, 700, 80), "Zoom", B_FOLLOW_RIGHT | B_FOLLOW_TOP, boxFlags);
        zoomBox->SetLabel("Zoom");
        auto* zoom =
            new BSlider(BRect(10, 10, 280, 30), nullptr, "", new BMessage(kRedraw), 256, 7592);
        zoom->SetHashMarks(B_HASH_MARKS_BOTTOM);
        zoom->SetHashMarkCount(2);
        zoom->SetLimitLabels("out", "in");
        zoom->SetBarColor(make_color(170, 170, 255));
        const rgb_color fill = make_color(0, 140, 225);
        zoom->UseFillColor(true, &fill);
        zoom->SetValue(3968);
        zoomBox->AddChild(zoom);

        auto* rotationBox =
            new BBox(BRect(410, 90, 700, 160), "Rotation", B_FOLLOW_RIGHT | B_FOLLOW_TOP, boxFlags);
        rotationBox->SetLabel("Rotation");
        const char* const labels[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; i++) {
            // Sliders 83 wide at steps of 93 leave gaps of 10: they start at 10, 103 and 196, and
            // the last ends at 279 inside a box 290 wide.
            const float left = 10.0f + i * 93.0f;
            fSliders[i] =
                new ValueSlider(BRect(left, 13, left + 83, 33), labels[i], new BMessage(kRedraw));
            fSliders[i]->SetValue(i == 0 ? 2 : i == 1 ? 0 : 1);
            rotationBox->AddChild(fSliders[i]);
        }

        auto* colorBox =
            new BBox(BRect(410, 170, 700, 304), "Color", B_FOLLOW_RIGHT | B_FOLLOW_TOP, boxFlags);
        colorBox->SetLabel("Color");
        fColor1 = new BColorControl(BPoint(10, 17), B_CELLS_32x8, 0, "ColorControl1",
                                    new BMessage(kRedraw));
        fColor2 = new BColorControl(BPoint(10, 75), B_CELLS_32x8, 0, "ColorControl2",
                                    new BMessage(kRedraw));
        fColor1->SetValue(make_color(255, 0, 255));
        fColor2->SetValue(make_color(255, 255, 255));
        colorBox->AddChild(fColor2);
        colorBox->AddChild(fColor1);

        top->AddChild(zoomBox);
        top->AddChild(rotationBox);
        top->AddChild(colorBox);
        AddChild(top);
        SetSizeLimits(710, 910, 330, 620);
        // Has to come last, since it reads the mark, both colour controls and the X slider, which
        // must exist and hold their starting values by then.
        Redraw();
    }

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
            case kRedraw:
                Redraw();
                break;
            case kMark:
                // The menu item doesn't change its own mark, so it is flipped here, before the
                // second colour control and the picture are brought in line with it.
                fMarked->SetMarked(!fMarked->IsMarked());
                fColor2->SetEnabled(fMarked->IsMarked());
                Redraw();
                break;
            case kQuit:
                be_app->PostMessage(B_QUIT_REQUESTED);
                break;
            default:
                BWindow::MessageReceived(message);
        }
    }

    bool QuitRequested() override {
        // Closing the window also ends the application; otherwise app.Run would go on without a
        // window.
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }

private:
    void Redraw() {
        // Fades from the second colour to the first when the item is marked. Unmarked, both ends
        // are the first colour, so the fan has a single colour.
        fView->Render(fMarked->IsMarked() ? fColor2->ValueAsColor() : fColor1->ValueAsColor(),
                      fColor1->ValueAsColor(), fSliders[0]->Value());
    }

    // Plain pointers for later access: the window's view tree and menus own these objects and
    // delete them.
    BitmapView* fView;
    ValueSlider* fSliders[3];
    BColorControl* fColor1;
    BColorControl* fColor2;
    BMenuItem* fMarked;
};

}  // namespace

int main() {
    // The application object must exist before a window is made. The window is created with new
    // and not deleted here because it deletes itself when it quits.
    BApplication app("application/x-vnd.Kvarnel-toolkit-demo");
    (new DemoWindow())->Show();
    app.Run();
    return 0;
}
