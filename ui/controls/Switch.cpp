/*
 * Keeps the logical state in on_ and the drawn position in knob_, which an animation moves after
 * it. Painting depends on knob_ alone, so the tint fades in as the knob slides.
 */
#include "ui/controls/Switch.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/core/Calls.h"

namespace ui {

using namespace std::chrono_literals;

Switch::Switch(QWidget* parent, bool on) : Control(parent), on_(on), knob_(on ? 1 : 0) {
    resize(Switch::sizeHint());
    setCornerRadius(height());
}

void Switch::setOn(bool on, bool animated) {
    on_ = on;
    // Starting from the current knob_ lets a switch that is flipped halfway turn back without a
    // jump. At 0ms the step runs with 1 before start() returns.
    slide_.start(animated ? 150ms : 0ms, [this, from = knob_](double progress) {
        knob_ = mix(from, on_ ? 1.0 : 0.0, progress);
        update();
    });
}

void Switch::setTintColor(const QColor& color) {
    tint_ = color;
    update();
}

void Switch::activate(const QPoint&) {
    setOn(!on_, true);
    call(onChange, on_);
}

void Switch::paint(QPainter& painter) {
    const double opacity = isEnabled() ? 1 : 0.5;
    painter.setOpacity(opacity);
    painter.fillPath(outline(), rgb(0x787880, 0.28));
    painter.setOpacity(opacity * knob_);
    painter.fillPath(outline(), tint_);

    const double half = height() / 2.0;
    painter.setOpacity(1);
    painter.setPen(theme::highlight);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(mix(half, width() - half, knob_), half), half - 2, half - 2);
}

}  // namespace ui
