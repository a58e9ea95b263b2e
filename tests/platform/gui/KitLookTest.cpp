// The light or dark look: chosen from what the desktop says, and every text of
// the kits' own controls legible on the dark panel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/ControlDefs.h"
#include "platform/interface/Slider.h"
#include "platform/private/KitLook.h"
#include "platform/testing/Environment.h"
#include "platform/testing/Responder.h"

using kvarnel_private::ChooseColorScheme;
using kvarnel_private::ColorScheme;
using kvarnel_private::SchemeHints;
using kvarnel_testing::ProcessEvents;

namespace {

// Checks the light or dark look at three levels: the choice of a scheme from desktop hints, the
// decision whether asking the session bus could bring an answer, and the controls as they are
// really drawn. The first two are tables of inputs for one function each, and a failing row prints
// its name. The drawing test goes through DarkLookTest, which switches the panel colours before it
// makes a window, grabs each view as an image and lets LightTextIn judge regions of it by
// brightness. The chosen colours outlive a window, so the fixture puts the light ones back.
TEST(KitLook, TheDesktopsPreferenceChoosesLightOrDark) {
    constexpr ColorScheme kLight = ColorScheme::kLight;
    constexpr ColorScheme kDark = ColorScheme::kDark;
    const std::nullopt_t none = std::nullopt;
    // The hints stand in order of rank: the portal's number, GTK_THEME, the gtk-theme setting. A
    // portal 1 or 2 settles it, while 0 passes the choice on. A GTK_THEME that is not empty
    // settles it too, even without a variant: "Adwaita" beside a setting of "Adwaita-dark" gives
    // light.
    const struct {
        const char* name;
        SchemeHints hints;
        ColorScheme expected;
    } cases[] = {
        {"nothing known", {none, none, none}, kLight},
        {"portal: dark", {1u, none, none}, kDark},
        {"portal: dark over a light GTK_THEME", {1u, "Adwaita", "Adwaita"}, kDark},
        {"portal: light over a dark GTK_THEME", {2u, "Adwaita:dark", "Adwaita-dark"}, kLight},
        {"portal: no preference, GTK_THEME decides", {0u, "Adwaita:dark", none}, kDark},
        {"GTK_THEME with the dark variant", {none, "Adwaita:dark", none}, kDark},
        {"GTK_THEME's variant in capitals", {none, "Adwaita:Dark", none}, kDark},
        {"GTK_THEME without a variant", {none, "Adwaita", "Adwaita-dark"}, kLight},
        {"GTK_THEME empty: the setting decides", {none, "", "Adwaita-dark"}, kDark},
        {"gtk-theme ending in -dark", {none, none, "Arc-Dark"}, kDark},
        {"gtk-theme light", {none, none, "Adwaita"}, kLight},
        {"gtk-theme with dark inside the name only", {none, none, "Darkish-blue"}, kLight},
        {"portal: a value it does not define", {7u, none, "Adwaita"}, kLight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseColorScheme(c.hints), c.expected) << c.name;
    }
}

// Asking a bus that cannot be there would start Qt's bus thread, or have
// libdbus launch a bus, for nothing.
TEST(KitLook, TheBusIsAskedOnlyWhereOneMayAnswer) {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's final name over
    // the X's.
    char folder[] = "/tmp/kvarnel-bus-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const std::string socketPath = dir + "/bus";
    // Listens on the same path as socketPath and has to live as long as the cases run: the rows
    // that expect true for a path need a socket there.
    const kvarnel_testing::CompositorSocket bus(dir, "bus");
    ASSERT_TRUE(bus.Listening());
    const std::string plainFile = dir + "/file";
    // Leaves an empty file behind, so that the path exists without being a socket.
    std::fclose(std::fopen(plainFile.c_str(), "w"));
    const std::string live = "unix:path=" + socketPath;
    const std::string gone = "unix:path=" + dir + "/gone";
    // The folder's name has no character that needs escaping: escape one anyway.
    const std::string escaped = "unix:path=%2F" + socketPath.substr(1) + ",guid=0123";
    // An address that is set is the only one tried: the second row is false although its runtime
    // folder does hold a listening bus. Only a missing or empty address leads to the runtime
    // folder.
    const struct {
        const char* name;
        std::optional<std::string> address;
        std::optional<std::string> runtimeDir;
        bool expected;
    } cases[] = {
        {"a socket that is there", live, std::nullopt, true},
        {"a socket that is gone", gone, dir, false},
        {"a path that is a plain file", "unix:path=" + plainFile, std::nullopt, false},
        {"an escaped path and a guid", escaped, std::nullopt, true},
        {"the second way is there", gone + ";" + live, std::nullopt, true},
        {"an abstract socket: only trying tells", "unix:abstract=/tmp/dbus-x", std::nullopt, true},
        {"tcp: only trying tells", "tcp:host=localhost,port=1", std::nullopt, true},
        {"no address, the runtime folder's bus", std::nullopt, dir, true},
        {"empty address, the runtime folder's bus", "", dir, true},
        {"no address, no runtime folder", std::nullopt, std::nullopt, false},
        {"no address, a runtime folder without a bus", std::nullopt, dir + "/gone", false},
    };
    for (const auto& c : cases) {
        // A missing value is passed as a null pointer and an empty one as "", so the two stay
        // different inputs.
        EXPECT_EQ(
            kvarnel_private::SessionBusMayAnswer(c.address ? c.address->c_str() : nullptr,
                                                 c.runtimeDir ? c.runtimeDir->c_str() : nullptr),
            c.expected)
            << c.name;
    }
    std::filesystem::remove_all(dir);
}

// Weighted as the eye sees the colours. The weights add up to 1, so the result runs from 0 for
// black to 255 for white; pure green gives about 150, pure blue only about 29.
double Brightness(QRgb pixel) {
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

// Text drawn light on the dark panel in a region that holds nothing else: some
// pixels far brighter than the panel, none darker.
testing::AssertionResult LightTextIn(const QImage& image, const QRect& region) {
    const rgb_color panel = kvarnel_private::kDarkColors.panel;
    const double background = Brightness(qRgb(panel.red, panel.green, panel.blue));
    // Both start at the wrong end of the range, so the first pixel replaces them. If the region
    // lies outside the image no pixel is read, brightest stays 0 and the check fails instead of
    // passing on nothing.
    double brightest = 0;
    double darkest = 255;
    // Clipped to the image, since pixel() may only be asked for positions inside it.
    const QRect r = region & image.rect();
    for (int y = r.top(); y <= r.bottom(); y++) {
        for (int x = r.left(); x <= r.right(); x++) {
            brightest = std::max(brightest, Brightness(image.pixel(x, y)));
            darkest = std::min(darkest, Brightness(image.pixel(x, y)));
        }
    }
    // On a panel of brightness 50, some pixel must reach 170 and none may fall below 25. The
    // margin of 25 leaves room for slight shading, while dark text or a dark frame line in the
    // region fails.
    if (brightest >= background + 120 && darkest >= background - 25)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "brightest " << brightest << ", darkest " << darkest
                                       << " on a panel of " << background;
}

// Each test gets a window made under the dark colours; the views it shows are added to that
// window.
class DarkLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the window and its views are made, so that nothing is built with the light
        // colours.
        kvarnel_private::UsePanelColors(kvarnel_private::kDarkColors);
        window = new BWindow(BRect(100, 100, 500, 300), "Dark", B_TITLED_WINDOW, 0);
    }
    void TearDown() override {
        window->Lock();
        window->Quit();
        // Undone only after the window has quit, so later tests in the same process start from the
        // light look.
        kvarnel_private::UsePanelColors(kvarnel_private::kLightColors);
    }
    // Adds the view, lets pending events run and then grabs the view's own widget, so positions in
    // the image count from the view's corner and not from the window's. May be called several
    // times in one test; earlier views stay in the window.
    QImage Show(BView* view) {
        window->AddChild(view);
        window->Show();
        ProcessEvents();
        return view->Widget()->grab().toImage();
    }
    BApplication app{"application/x-vnd.Kvarnel-dark-test"};
    BWindow* window = nullptr;
};

// Texts light on a dark panel: a box's label, a slider's label, value and limit
// labels, a colour control's numbers.
TEST_F(DarkLookTest, EveryTextIsLightOnTheDarkPanel) {
    const rgb_color panel = kvarnel_private::kDarkColors.panel;
    const QColor panelColor(panel.red, panel.green, panel.blue);
    auto* box = new BBox(BRect(10, 10, 200, 80), "Color");
    box->SetLabel("Color");
    const QImage boxImage = Show(box);
    // The middle of the box holds no text, so it must have exactly the panel's colour; the
    // brightness limits below mean little on another background.
    EXPECT_EQ(QColor(boxImage.pixel(boxImage.width() / 2, boxImage.height() / 2)), panelColor);
    EXPECT_TRUE(LightTextIn(boxImage, QRect(9, 0, 28, 10))) << "the box's label";

    auto* slider = new BSlider(BRect(10, 100, 200, 140), "speed", "X", nullptr, 0, 20);
    slider->SetLimitLabels("0", "max");
    const QImage sliderImage = Show(slider);
    EXPECT_EQ(QColor(sliderImage.pixel(sliderImage.width() / 2, 1)), panelColor);
    EXPECT_TRUE(LightTextIn(sliderImage, QRect(0, 0, 12, 10))) << "the slider's label";
    // The lowest ten rows at the left end, wide enough for the single digit "0".
    EXPECT_TRUE(LightTextIn(sliderImage, QRect(0, sliderImage.height() - 10, 10, 10)))
        << "the minimum end's label";
    // Measured back from the right edge, where "max" ends; three letters need 22 columns instead
    // of 10.
    EXPECT_TRUE(LightTextIn(sliderImage,
                            QRect(sliderImage.width() - 22, sliderImage.height() - 10, 22, 10)))
        << "the maximum end's label";

    auto* colors = new BColorControl(BPoint(210, 10), B_CELLS_32x8, 0, "colours");
    // A fixed value, so the numbers drawn do not depend on the control's default.
    colors->SetValue(rgb_color{0, 0, 0, 255});
    const QImage colorImage = Show(colors);
    // The numbers at the right end, beside ramps of black to full colour.
    EXPECT_TRUE(LightTextIn(colorImage, QRect(colorImage.width() - 8, 0, 8, colorImage.height())))
        << "the colour control's numbers";
}

}  // namespace
