// A knob on a track, from 0 to 1 unless the range is set. Main thread.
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
    void setRange(double minimum, double maximum);
    void setColors(const QColor& fill, const QColor& track);
    void setKnobImage(const QPixmap& image);

    QSize sizeHint() const override { return {120, 31}; }

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double knobRadius() const;

    double value_;
    double minimum_ = 0;
    double maximum_ = 1;
    QColor fill_ = theme::accent;
    QColor track_ = rgb(0x787880, 0.3);
    QPixmap knob_;
};

}  // namespace ui
