/*
 * Turns left-button presses, moves and releases into the pressed state and a call to activate().
 */
#include "ui/controls/Control.h"

#include <QMouseEvent>

#include "ui/core/Gestures.h"

namespace ui {

Control::Control(QWidget* parent) : View(parent) {
    keepTaps(this);
    setCursor(Qt::PointingHandCursor);
}

void Control::mousePressEvent(QMouseEvent* event) {
    setPressed(event->button() == Qt::LeftButton);
}

void Control::mouseMoveEvent(QMouseEvent* event) {
    // Dragging out lets the control go, and dragging back in presses it again.
    setPressed(event->buttons() & Qt::LeftButton && rect().contains(event->pos()));
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    // Read before setPressed() clears it; activate() then finds the control released.
    const bool isClick = pressed_ && rect().contains(event->pos());
    setPressed(false);
    if (isClick) {
        activate(event->pos());
    }
}

void Control::setPressed(bool pressed) {
    pressed_ = pressed;
    update();
}

}  // namespace ui
