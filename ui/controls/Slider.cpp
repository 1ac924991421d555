#include "ui/controls/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

Slider::Slider(QWidget* parent, double value) : View(parent), value_(value) {
    resize(Slider::sizeHint());
    keepGestures(this);
    setCursor(Qt::PointingHandCursor);
}

void Slider::setValue(double value) {
    value_ = std::clamp(value, minimum_, maximum_);
    update();
}

void Slider::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    setValue(value_);
}

void Slider::setColors(const QColor& fill, const QColor& track) {
    fill_ = fill;
    track_ = track;
    update();
}

void Slider::setKnobImage(const QPixmap& image) {
    knob_ = image;
    update();
}

double Slider::knobRadius() const {
    return knob_.isNull() ? std::min(11.0, height() / 2.0) : knob_.deviceIndependentSize().width() / 2;
}

void Slider::mousePressEvent(QMouseEvent* event) {
    mouseMoveEvent(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
    const double share = (event->position().x() - knobRadius()) / std::max(1.0, width() - 2 * knobRadius());
    const double before = value_;
    setValue(minimum_ + share * (maximum_ - minimum_));
    if (value_ != before) {
        call(onChange, value_);
    }
}

void Slider::mouseReleaseEvent(QMouseEvent*) {
    call(onRelease, value_);
}

void Slider::paint(QPainter& painter) {
    const double radius = knobRadius();
    const double share = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    const QPointF knob(radius + share * (width() - 2 * radius), height() / 2.0);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    painter.setPen(QPen(track_, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(knob, QPointF(width() - 2, knob.y()));
    painter.setPen(QPen(fill_, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2, knob.y()), knob);
    if (knob_.isNull()) {
        painter.setPen(rgb(0x000000, 0.18));
        painter.setBrush(Qt::white);
        painter.drawEllipse(knob, radius - 0.5, radius - 0.5);
    } else {
        painter.drawPixmap(knob - QPointF(radius, knob_.deviceIndependentSize().height() / 2), knob_);
    }
}

}  // namespace ui
