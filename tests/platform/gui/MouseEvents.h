// Mouse events sent straight to a widget, as Qt delivers them; the left button is the one
// pressed, released or clicked.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// buttons: those held once the event is done.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint where, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(where), widget->mapToGlobal(QPointF(where)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// With the left button held, except after a release.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint where) {
    SendMouse(widget, type, where,
              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
}
