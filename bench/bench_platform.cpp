// The toolkit's share of a frame: drawing through a view into the 8-bit
// bitmap, and presenting the 601 by 601 bitmap on a widget.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"

namespace {

// On a shared machine the fastest of several repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The view's offscreen surface and its drawing view, as the 3D view sets them up.
struct Surface {
    BBitmap bitmap{BRect(0, 0, 600, 600), B_CMAP8, true};
    BView* view = new BView(BRect(0, 0, 400, 311), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    Surface() {
        bitmap.Lock();
        bitmap.AddChild(view);
        bitmap.Unlock();
    }
};

void BM_ViewFillRectOnePixel(benchmark::State& state) {
    Surface s;
    float x = 0;
    for (auto _ : state) {
        s.view->SetHighColor(255, 0, 255);
        s.view->FillRect(BRect(x, 100, x, 100));
        x = x >= 400 ? 0 : x + 1;
    }
    benchmark::DoNotOptimize(s.bitmap.Bits());
}
BENCHMARK(BM_ViewFillRectOnePixel)->ComputeStatistics("min", Fastest);

void BM_ViewStrokeTriangle10px(benchmark::State& state) {
    Surface s;
    float x = 0;
    for (auto _ : state) {
        s.view->SetHighColor(255, 0, 255);
        s.view->StrokeTriangle(BPoint(x, 100), BPoint(x + 10, 104), BPoint(x + 3, 110));
        x = x >= 380 ? 0 : x + 1;
    }
    benchmark::DoNotOptimize(s.bitmap.Bits());
}
BENCHMARK(BM_ViewStrokeTriangle10px)->ComputeStatistics("min", Fastest);

void BM_ViewClear401x312(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        s.view->SetHighColor(0, 0, 0);
        s.view->FillRect(BRect(0, 0, 400, 311));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ViewClear401x312)->ComputeStatistics("min", Fastest);

// A wireframe frame at the largest model: clear, 5000 faded triangles.
void BM_ViewFrame5000Triangles(benchmark::State& state) {
    Surface s;
    struct Tri {
        BPoint a, b, c;
    };
    std::vector<Tri> tris;
    std::srand(7);
    for (int i = 0; i < 5000; i++) {
        const float x = static_cast<float>(140 + std::rand() % 120);
        const float y = static_cast<float>(90 + std::rand() % 120);
        tris.push_back({BPoint(x, y), BPoint(x + 8, y + 3), BPoint(x + 2, y + 9)});
    }
    for (auto _ : state) {
        s.bitmap.Lock();
        s.view->SetHighColor(0, 0, 0);
        s.view->FillRect(BRect(0, 0, 400, 311));
        float green = 255;
        for (const Tri& t : tris) {
            s.view->SetHighColor(255, static_cast<uint8>(green), 255);
            s.view->StrokeTriangle(t.a, t.b, t.c);
            green -= 0.051f;
        }
        s.view->Sync();
        s.bitmap.Unlock();
    }
}
BENCHMARK(BM_ViewFrame5000Triangles)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond);

// What DrawBitmap does in Draw: the pixels through the colour map into the
// screen image, painted onto a backing-store image.
void BM_PresentBitmap601(benchmark::State& state) {
    Surface s;
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    const QRect all(0, 0, 601, 601);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), s.bitmap.ScreenImage(all));
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_PresentBitmap601)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same when every pixel differs from the last presented frame: two
// patterns in turn, so every group of pixels is looked up again.
void BM_PresentBitmap601AllChanged(benchmark::State& state) {
    Surface s;
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    const QRect all(0, 0, 601, 601);
    auto* bits = static_cast<uint8*>(s.bitmap.Bits());
    for (int i = 0; i < s.bitmap.BitsLength(); i++)
        bits[i] = static_cast<uint8>(i * 7 + 1);
    for (auto _ : state) {
        for (int i = 0; i < s.bitmap.BitsLength(); i++)
            bits[i] ^= 0x80;
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), s.bitmap.ScreenImage(all));
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_PresentBitmap601AllChanged)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// What DrawBitmap does in a window now: the bitmap written straight into the
// backing-store image, no screen image in between; unchanged, then with every
// pixel changed (two patterns in turn).
void BM_PresentInto601(benchmark::State& state) {
    Surface s;
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    const QRect all(0, 0, 601, 601);
    auto* bits = static_cast<uint8*>(s.bitmap.Bits());
    const bool allChanged = state.range(0) != 0;
    for (int i = 0; allChanged && i < s.bitmap.BitsLength(); i++)
        bits[i] = static_cast<uint8>(i * 7 + 1);
    for (auto _ : state) {
        for (int i = 0; allChanged && i < s.bitmap.BitsLength(); i++)
            bits[i] ^= 0x80;
        s.bitmap.PresentInto(target, QPoint(0, 0), all, 1);
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_PresentInto601)
    ->ArgName("all_changed")
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A turning model's frame: the view's 401 by 312 pixels cleared and 5000 small
// triangles drawn one pixel further each time, then presented.
void BM_DrawAndPresentFrame(benchmark::State& state) {
    Surface s;
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    const QRect view(0, 0, 401, 312);
    std::srand(7);
    std::vector<BPoint> corners;
    for (int i = 0; i < 5000; i++) {
        const float x = static_cast<float>(140 + std::rand() % 120);
        const float y = static_cast<float>(90 + std::rand() % 120);
        corners.push_back(BPoint(x, y));
    }
    float shift = 0;
    for (auto _ : state) {
        s.bitmap.Lock();
        s.view->SetHighColor(0, 0, 0);
        s.view->FillRect(BRect(0, 0, 400, 311));
        s.view->SetHighColor(255, 0, 255);
        for (const BPoint& p : corners) {
            s.view->StrokeTriangle(BPoint(p.x + shift, p.y), BPoint(p.x + shift + 3, p.y + 1),
                                   BPoint(p.x + shift + 1, p.y + 3));
        }
        s.bitmap.Unlock();
        shift = shift == 0 ? 1 : 0;
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), s.bitmap.ScreenImage(view), view);
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_DrawAndPresentFrame)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// For comparison: letting Qt convert the indexed image itself (it spreads the
// work over threads, so its wall time depends on how busy the machine is).
void BM_PresentBitmap601QtIndexed(benchmark::State& state) {
    Surface s;
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), *s.bitmap.Image());
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_PresentBitmap601QtIndexed)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The whole way on screen: repaint of a 601 by 602 view whose Draw copies the
// bitmap, as the 3D view does at the window's largest size.
class PresentView : public BView {
public:
    explicit PresentView(const BBitmap* bitmap)
        : BView(BRect(0, 0, 600, 601), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), bitmap(bitmap) {
        SetViewColor(B_TRANSPARENT_COLOR);
    }
    void Draw(BRect) override {
        MovePenTo(0, 0);
        DrawBitmap(bitmap);
        draws++;
    }
    const BBitmap* bitmap;
    int64_t draws = 0;
};

void BM_RepaintViewWithBitmap601(benchmark::State& state) {
    BApplication app("application/x-vnd.Kvarnel-bench");
    Surface s;
    auto* window = new BWindow(BRect(0, 0, 600, 601), "bench", B_TITLED_WINDOW, 0);
    auto* view = new PresentView(&s.bitmap);
    window->AddChild(view);
    window->Show();
    QCoreApplication::processEvents();
    view->draws = 0;
    for (auto _ : state)
        view->Widget()->repaint();
    // Proof that every iteration really drew.
    state.counters["draws_per_iteration"] =
        static_cast<double>(view->draws) / static_cast<double>(state.iterations());
    window->Lock();
    window->Quit();
}
BENCHMARK(BM_RepaintViewWithBitmap601)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
