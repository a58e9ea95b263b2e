// Presenting an 8-bit bitmap in a view's Draw: whichever way the presenter
// takes (straight into the image under the painter, or through its screen
// image), the result must be what Qt's own drawing of the bitmap's colours
// would give with the same painter.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <iterator>

#include "platform/app/Application.h"
#include "platform/interface/Bitmap.h"
#include "platform/private/present/BitmapPresenter.h"
#include "platform/raster/ColorMap.h"

namespace {

using kvarnel_private::BitmapPresenter;

void FillRandom(BBitmap& bitmap, uint32 seed) {
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength(); i++) {
        seed = seed * 1103515245u + 12345u;
        bits[i] = static_cast<uint8>(seed >> 16);
    }
}

// The bitmap's colours as Qt would draw them.
QImage Colours(const BBitmap& bitmap) {
    return bitmap.Image()->convertToFormat(QImage::Format_RGB32);
}

struct Case {
    const char* name;
    QImage::Format format;
    std::function<void(QPainter&)> state;  // set on both painters before drawing
    bool opaqueWidget;
};

TEST(BitmapPresenter, DrawsWhatQtWouldDrawWithTheSamePainter) {
    BApplication app("application/x-vnd.Kvarnel-presenter-test");
    const Case cases[] = {
        {"plain", QImage::Format_RGB32, [](QPainter&) {}, true},
        {"premultiplied target", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true},
        {"moved by whole pixels", QImage::Format_RGB32, [](QPainter& p) { p.translate(3, -2); },
         true},
        {"moved by half a pixel", QImage::Format_RGB32, [](QPainter& p) { p.translate(0.5, 0); },
         true},
        {"scaled", QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 2); }, true},
        {"faded", QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }, true},
        {"mixed", QImage::Format_RGB32,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, true},
        {"clipped to one rectangle", QImage::Format_RGB32,
         [](QPainter& p) { p.setClipRect(QRect(8, 6, 10, 7)); }, true},
        {"clipped to two rectangles", QImage::Format_RGB32,
         [](QPainter& p) {
             p.setClipRegion(QRegion(QRect(6, 5, 4, 4)) + QRegion(QRect(15, 12, 6, 3)));
         },
         true},
        {"widget not opaque", QImage::Format_RGB32, [](QPainter&) {}, false},
        {"16-bit target", QImage::Format_RGB16, [](QPainter&) {}, true},
    };
    BBitmap bitmap(BRect(0, 0, 22, 16), B_CMAP8);  // 23 wide: rows end mid-group
    const QPoint at(5, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.setAttribute(Qt::WA_OpaquePaintEvent, c.opaqueWidget);
        BitmapPresenter presenter;
        QImage shown(40, 30, c.format);
        QImage expected(40, 30, c.format);
        shown.fill(Qt::white);
        expected.fill(Qt::white);
        FillRandom(bitmap, 7);
        // Two frames over each other, the second with a few pixels changed.
        for (int frame = 0; frame < 2; frame++) {
            if (frame == 1) {
                auto* bits = static_cast<uint8*>(bitmap.Bits());
                bits[0] ^= 0x55;
                bits[3 * bitmap.BytesPerRow() + 22] ^= 0x33;
                bits[16 * bitmap.BytesPerRow() + 11] ^= 0x0F;
            }
            QPainter painter(&shown);
            c.state(painter);
            presenter.Present(painter, widget, bitmap, at, QRect(0, 0, 40, 30));
            painter.end();
            QPainter reference(&expected);
            c.state(reference);
            reference.drawImage(at, Colours(bitmap));
            reference.end();
            ASSERT_EQ(shown, expected) << "frame " << frame;
        }
    }
}

// Only the part under the update rectangle is drawn.
TEST(BitmapPresenter, LeavesWhatLiesOutsideTheUpdateAlone) {
    BApplication app("application/x-vnd.Kvarnel-presenter-test");
    QWidget widget;
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    BBitmap bitmap(BRect(0, 0, 22, 16), B_CMAP8);
    FillRandom(bitmap, 3);
    const QImage colours = Colours(bitmap);
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "straight" : "through the screen image");
        widget.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        BitmapPresenter presenter;
        QImage shown(40, 30, QImage::Format_RGB32);
        shown.fill(Qt::white);
        const QRect update(10, 8, 7, 5);
        QPainter painter(&shown);
        presenter.Present(painter, widget, bitmap, QPoint(5, 4), update);
        painter.end();
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 40; x++) {
                const QRgb want =
                    update.contains(x, y) ? colours.pixel(x - 5, y - 4) : QColor(Qt::white).rgb();
                ASSERT_EQ(shown.pixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

// The screen image converts only the pixels that changed since it was last
// made; whatever changed, inside the asked-for area it must show every pixel
// as the map's colour, also for pixels changed outside an earlier area.
TEST(BitmapPresenter, ScreenImageFollowsEveryChangeInsideTheArea) {
    BBitmap bitmap(BRect(0, 0, 36, 10), B_CMAP8, true);  // 37 wide: rows end mid-group
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    const int32 width = 37, height = 11, stride = bitmap.BytesPerRow();
    const ColorMap& map = ColorMap::Default();
    BitmapPresenter presenter;
    uint32 seed = 12345;
    auto next = [&seed](uint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const QRect areas[] = {QRect(0, 0, width, height), QRect(3, 2, 9, 4), QRect(30, 0, 7, height),
                           QRect(0, 9, width, 2)};
    for (int frame = 0; frame < 40; frame++) {
        const int changes = frame % 5 == 0 ? width * height : static_cast<int>(next(6));
        for (int i = 0; i < changes; i++) {
            const uint32 x = frame % 7 == 3 ? width - 1 : next(width);
            bits[next(height) * stride + x] = static_cast<uint8>(next(256));
        }
        const QRect area = areas[frame % 4];
        const QImage& image = presenter.ScreenImage(bitmap, area);
        ASSERT_EQ(image.size(), QSize(width, height));
        for (int32 y = area.top(); y <= area.bottom(); y++) {
            for (int32 x = area.left(); x <= area.right(); x++) {
                const rgb_color c = map.ColorForIndex(bits[y * stride + x]);
                ASSERT_EQ(image.pixel(x, y), qRgb(c.red, c.green, c.blue))
                    << "frame " << frame << " at " << x << "," << y;
            }
        }
    }
}

// Frames written straight into images taken in turn, in an order that is not
// a plain round (buffers given back by a compositor): each image must show
// the frame just written, whichever frame it held before, and a mark drawn
// into one of them is painted over whole.
TEST(BitmapPresenter, ImagesTakenInTurnEachShowTheLatestFrame) {
    BBitmap bitmap(BRect(0, 0, 36, 10), B_CMAP8, true);  // 37 wide: rows end mid-group
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    BitmapPresenter presenter;
    const QPoint origin(2, 1);
    const QRect area(0, 0, 37, 11);
    QImage images[4];
    for (QImage& image : images) {
        image = QImage(41, 13, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    const int order[] = {0, 1, 0, 2, 1, 2, 0, 1, 2, 3, 0, 0, 1, 3, 2, 1, 0, 2, 3, 1, 2, 0};
    uint32 seed = 99;
    for (int frame = 0; frame < static_cast<int>(std::size(order)); frame++) {
        // A few pixels change each frame, now and then all of them.
        const int changes = frame % 6 == 0 ? bitmap.BitsLength() : 5;
        for (int i = 0; i < changes; i++) {
            seed = seed * 1103515245u + 12345u;
            bits[(seed >> 9) % static_cast<uint32>(bitmap.BitsLength())] =
                static_cast<uint8>(seed >> 16);
        }
        QImage& target = images[order[frame]];
        if (frame == 12) {
            target.fill(Qt::white);
            presenter.DrewOther();
        }
        presenter.PresentInto(bitmap, target, origin, area, true);
        const QImage colours = Colours(bitmap);
        for (int32 y = 0; y < 11; y++) {
            for (int32 x = 0; x < 37; x++)
                ASSERT_EQ(target.pixel(x + origin.x(), y + origin.y()), colours.pixel(x, y))
                    << "frame " << frame << " at " << x << "," << y;
        }
    }
}

}  // namespace
