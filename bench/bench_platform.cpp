// The toolkit's share of a frame: drawing through a view into the 8-bit
// bitmap, and presenting the 601 by 601 bitmap on a widget.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"
#include "platform/private/present/BitmapPresenter.h"
#include "platform/private/present/ScreenCopy.h"

namespace {

// On a shared machine the fastest of several repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The view's offscreen surface and its drawing view, as the 3D view sets them up, and
// what presents it.
struct Surface {
    BBitmap bitmap{BRect(0, 0, 600, 600), B_CMAP8, true};
    BView* view = new BView(BRect(0, 0, 400, 311), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    kvarnel_private::BitmapPresenter presenter;  // as a view on screen has one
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
        painter.drawImage(QPoint(0, 0), s.presenter.ScreenImage(s.bitmap, all));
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
        painter.drawImage(QPoint(0, 0), s.presenter.ScreenImage(s.bitmap, all));
    }
    benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_PresentBitmap601AllChanged)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Two consecutive frames of a wireframe model filling the largest view, zoomed
// all the way in: a (2, 3) torus knot as a tube of 120 x 25 vertices and 5000
// faces, turned one step at the sliders' highest speeds, seen from 344 away and
// faded from magenta to white along the faces. Lines cross nearly every group
// of pixels, yet most pixels of a changed group are still black.
class ZoomedInFrames {
public:
    ZoomedInFrames() {
        const int rings = 120, sides = 25;
        std::vector<Point3> tube;
        for (int i = 0; i < rings; i++) {
            const double t = 2.0 * M_PI * i / rings;
            const Point3 p = Knot(t), q = Knot(t + 1e-3);
            // A ring about the curve: two directions across its tangent.
            const Point3 tangent = Unit({q.x - p.x, q.y - p.y, q.z - p.z});
            const Point3 n = Unit({tangent.y, -tangent.x, 0.0});
            const Point3 b = {tangent.y * n.z - tangent.z * n.y, tangent.z * n.x - tangent.x * n.z,
                              tangent.x * n.y - tangent.y * n.x};
            for (int j = 0; j < sides; j++) {
                const double a = 2.0 * M_PI * j / sides, c = 0.45 * std::cos(a),
                             s = 0.45 * std::sin(a);
                tube.push_back(
                    {p.x + c * n.x + s * b.x, p.y + c * n.y + s * b.y, p.z + c * n.z + s * b.z});
            }
        }
        double largest = 0;
        for (const Point3& v : tube)
            largest = std::max({largest, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        for (Point3& v : tube)
            fVertices.push_back({v.x / largest, v.y / largest, v.z / largest});
        for (int i = 0; i < rings && fFaces.size() < 5000; i++) {
            for (int j = 0; j < sides && fFaces.size() < 5000; j += 1) {
                const int a = i * sides + j, b = i * sides + (j + 1) % sides;
                const int c = (i + 1) % rings * sides + j,
                          d = (i + 1) % rings * sides + (j + 1) % sides;
                fFaces.push_back({a, b, c});
                fFaces.push_back({b, d, c});
            }
        }
    }

    // The frame after `steps` steps, as the bitmap's rows.
    std::vector<uint8> Frame(int steps) {
        const double angle = steps * 20 / 400.0;
        const double cx = std::cos(angle), sx = std::sin(angle);
        const double cz = std::cos(angle), sz = std::sin(angle);
        const double cy = std::cos(angle + 90.0), sy = std::sin(angle + 90.0);
        std::vector<BPoint> at;
        for (const Point3& v : fVertices) {
            const double x = v.x * 256, y = v.y * 256, z = v.z * 256;
            const int y1 = static_cast<int>(y * cy - z * sy),
                      z1 = static_cast<int>(z * cy + y * sy);
            const int z2 = static_cast<int>(z1 * cx - x * sx),
                      x2 = static_cast<int>(x * cx + z1 * sx);
            const int x3 = static_cast<int>(x2 * cz - y1 * sz),
                      y3 = static_cast<int>(y1 * cz + x2 * sz);
            const int depth = 344 + z2 == 0 ? 1 : 344 + z2;
            at.push_back(BPoint(static_cast<float>(x3 * 1024 / depth + 300),
                                static_cast<float>(y3 * 1024 / depth + 295)));
        }
        fSurface.bitmap.Lock();
        BView* view = fSurface.view;
        view->ResizeTo(600, 601);
        view->SetHighColor(0, 0, 0);
        view->FillRect(BRect(0, 0, 600, 601));
        float green = 0;
        for (const Face& f : fFaces) {
            view->SetHighColor(255, static_cast<uint8>(green), 255);
            view->StrokeTriangle(at[f.a], at[f.b], at[f.c]);
            green += 255.0f / static_cast<float>(fFaces.size());
        }
        view->Sync();
        fSurface.bitmap.Unlock();
        const auto* bits = static_cast<const uint8*>(fSurface.bitmap.Bits());
        return std::vector<uint8>(bits, bits + fSurface.bitmap.BitsLength());
    }

    int32 BytesPerRow() const { return fSurface.bitmap.BytesPerRow(); }

private:
    struct Point3 {
        double x, y, z;
    };
    struct Face {
        int a, b, c;
    };
    static Point3 Knot(double t) {
        const double r = 2.0 + std::cos(3.0 * t);
        return {r * std::cos(2.0 * t), r * std::sin(2.0 * t), std::sin(3.0 * t)};
    }
    static Point3 Unit(Point3 v) {
        const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return {v.x / l, v.y / l, v.z / l};
    }

    Surface fSurface;
    std::vector<Point3> fVertices;
    std::vector<Face> fFaces;
};

// Two frames presented in turn, each into the backing-store image the other
// was presented into, as a window presents a turning model: the zoomed-in
// frames above, or two of random indices (every pixel differs); the fastest
// way this processor has, or the portable one.
void BM_PresentFramesInTurn601(benchmark::State& state) {
    const bool random = state.range(0) != 0;
    const bool portable = state.range(1) != 0;
    if (!portable && !kvarnel_private::ScreenCopy::AvxWayAvailable()) {
        state.SkipWithError("no AVX here: the fastest way is the portable one");
        return;
    }
    ZoomedInFrames model;
    std::vector<uint8> frames[2] = {model.Frame(40), model.Frame(41)};
    if (random) {
        std::srand(11);
        for (std::vector<uint8>& f : frames) {
            for (uint8& i : f)
                i = static_cast<uint8>(std::rand());
        }
    }
    const int32 stride = model.BytesPerRow();
    // Filled by Qt, as a backing store is: what Qt's own code leaves in the
    // vector registers is part of the cost.
    QImage target(601, 602, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const QRect all(0, 0, 601, 601);
    kvarnel_private::ScreenCopy copy(portable ? kvarnel_private::ScreenCopy::Way::kPortable
                                              : kvarnel_private::ScreenCopy::Way::kFastest);
    copy.Update(frames[1].data(), 601, 601, stride, target, QPoint(0, 0), all);
    int next = 0;
    for (auto _ : state) {
        copy.Update(frames[next].data(), 601, 601, stride, target, QPoint(0, 0), all);
        next ^= 1;
    }
    benchmark::DoNotOptimize(target.constBits());
    // How much of the frame changes, and how much of that is lines.
    int64 groups = 0, changed = 0, lit = 0;
    for (int y = 0; y < 601; y++) {
        for (int x = 0; x + 8 <= 601; x += 8) {
            groups++;
            const size_t at = static_cast<size_t>(y * stride + x);
            if (std::memcmp(&frames[0][at], &frames[1][at], 8) == 0)
                continue;
            changed++;
            for (int i = 0; i < 8; i++)
                lit += frames[0][at + i] != 0;
        }
    }
    state.counters["changed_groups_of_8"] =
        static_cast<double>(changed) / static_cast<double>(groups);
    state.counters["lit_in_changed"] = static_cast<double>(lit) / static_cast<double>(changed * 8);
}
BENCHMARK(BM_PresentFramesInTurn601)
    ->ArgNames({"random", "portable"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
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
        s.presenter.PresentInto(s.bitmap, target, QPoint(0, 0), all);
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
        painter.drawImage(QPoint(0, 0), s.presenter.ScreenImage(s.bitmap, view), view);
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
