// A knob on a track, from 0 to 1. Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace ui {

class Slider : public View {
public:
    explicit Slider(QWidget* parent, double value = 0);

    /// Only for the user's changes: the first all along a drag, the second at its end.
    std::function<void(double value)> onChange;
    std::function<void(double value)> onRelease;

    double value() const { return value_; }
    void setValue(double value);

    QSize sizeHint() const override { return {120, 31}; }

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double knobRadius() const;

    double value_;
};

}  // namespace ui
