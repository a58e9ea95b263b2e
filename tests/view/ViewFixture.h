// A DView wired to sliders and colour controls of its own, over the program's
// geometry tables, as the window would set it up.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "geometry/Model.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Slider.h"
#include "view/DView.h"

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(vertices), 0, sizeof(vertices));
        std::memset(static_cast<void*>(facedefs), 0, sizeof(facedefs));
    }

    // Builds the view with the given frame; sliders at X, Y, Z, colours end
    // (ColorControl1) and start (ColorControl2).
    void MakeView(BRect frame, int32 x = 0, int32 y = 0, int32 z = 0,
                  rgb_color end = {255, 0, 255, 255}, rgb_color start = {255, 255, 255, 255}) {
        view = std::make_unique<DView>(frame);
        xSlider = MakeSlider("X", x);
        ySlider = MakeSlider("Y", y);
        zSlider = MakeSlider("Z", z);
        colorControl1 = MakeColorControl("ColorControl1", end);
        colorControl2 = MakeColorControl("ColorControl2", start);
        view->xSlider = xSlider.get();
        view->ySlider = ySlider.get();
        view->zSlider = zSlider.get();
        view->colorControl1 = colorControl1.get();
        view->colorControl2 = colorControl2.get();
        view->vertexTable = vertices;
        view->faceTable = facedefs;
    }

    static std::unique_ptr<BSlider> MakeSlider(const char* label, int32 value) {
        auto slider = std::make_unique<BSlider>(BRect(0, 0, 83, 20), "", label, nullptr, 0, 20);
        slider->SetValue(value);
        return slider;
    }

    static std::unique_ptr<BColorControl> MakeColorControl(const char* name, rgb_color color) {
        auto control = std::make_unique<BColorControl>(BPoint(0, 0), B_CELLS_32x8, 0.0f, name);
        control->SetValue(color);
        return control;
    }

    // Declared before the view so that the view, which points at them, goes first.
    std::unique_ptr<BSlider> xSlider;
    std::unique_ptr<BSlider> ySlider;
    std::unique_ptr<BSlider> zSlider;
    std::unique_ptr<BColorControl> colorControl1;
    std::unique_ptr<BColorControl> colorControl2;
    std::unique_ptr<DView> view;
};
