#include "platform/private/present/DirectTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <cmath>

namespace kvarnel_private {

QImage* DirectTarget(const QPainter& painter, const QWidget& widget, QPoint at, QPoint* origin,
                     QRect* area) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return nullptr;
    // Our pixels are opaque, so writing them is what drawing them would do,
    // unless the painter clips, fades or mixes.
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source))
        return nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    // What the backing store holds under us must be ours alone: Qt paints
    // nothing beneath an opaque widget, and nothing may paint over it.
    if (!widget.testAttribute(Qt::WA_OpaquePaintEvent) || !PaintsAlone(widget))
        return nullptr;
    const QPoint moved =
        at + QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    QRect written = area->translated(moved);
    const QRegion clip = engine->systemClip();  // in the device's pixels; empty: none
    if (!clip.isEmpty()) {
        const QRegion inside = clip.intersected(written);
        if (inside.rectCount() > 1)
            return nullptr;
        written = inside.boundingRect();
    }
    *origin = moved;
    *area = written.translated(-moved);
    return image;
}

bool PaintsAlone(const QWidget& widget) {
    auto paints = [](const QObject* object) {
        if (!object->isWidgetType())
            return false;
        const auto* w = static_cast<const QWidget*>(object);
        return w->isVisible() && !w->isWindow();
    };
    for (const QObject* child : widget.children()) {
        if (paints(child))
            return false;
    }
    // Up to the window: every widget stacked above us or one of our parents.
    QRect rect = widget.rect();
    for (const QWidget* w = &widget; !w->isWindow() && w->parentWidget() != nullptr;
         w = w->parentWidget()) {
        rect.translate(w->pos());
        bool above = false;
        for (const QObject* sibling : w->parentWidget()->children()) {
            if (sibling == w)
                above = true;
            else if (above && paints(sibling) &&
                     static_cast<const QWidget*>(sibling)->geometry().intersects(rect))
                return false;
        }
    }
    return true;
}

}  // namespace kvarnel_private
