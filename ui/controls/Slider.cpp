/*
 * Turns the mouse's x position into a value from 0 to 1 and paints that value as a knob on a line.
 * A press is handled as a move, so the knob jumps to the mouse at once.
 */
#include "ui/controls/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

Slider::Slider(QWidget* parent, double value) : View(parent), value_(value) {
    resize(Slider::sizeHint());
    // Keeps a drag of the knob from also panning a view around the slider.
    keepGestures(this);
    setCursor(Qt::PointingHandCursor);
}

void Slider::setValue(double value) {
    value_ = std::clamp(value, 0.0, 1.0);
    update();
}

double Slider::knobRadius() const {
    return std::min(11.0, height() / 2.0);
}

void Slider::mousePressEvent(QMouseEvent* event) {
    mouseMoveEvent(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
    // The knob's centre travels the width less one radius at each end: at 120 x 31 the radius is
    // 11, so x = 60 gives 49 / 98 = 0.5.
    const double share = (event->position().x() - knobRadius()) / std::max(1.0, width() - 2 * knobRadius());
    const double before = value_;
    setValue(share);
    // Compared after clamping, so dragging on beyond an end reports nothing more.
    if (value_ != before) {
        call(onChange, value_);
    }
}

void Slider::mouseReleaseEvent(QMouseEvent*) {
    call(onRelease, value_);
}

void Slider::paint(QPainter& painter) {
    const double radius = knobRadius();
    const QPointF knob(radius + value_ * (width() - 2 * radius), height() / 2.0);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    painter.setPen(QPen(rgb(0x787880, 0.3), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(knob, QPointF(width() - 2, knob.y()));
    painter.setPen(QPen(theme::accent, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2, knob.y()), knob);
    painter.setPen(rgb(0x000000, 0.18));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob, radius - 0.5, radius - 0.5);
}

}  // namespace ui
