// An on-off switch of 51 x 31 points. Main thread.
#pragma once

#include "ui/controls/Control.h"
#include "ui/core/Animation.h"

namespace ui {

class Switch : public Control {
public:
    explicit Switch(QWidget* parent, bool on = false);

    /// Only for the user's changes.
    std::function<void(bool on)> onChange;

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    void setTintColor(const QColor& color);

    QSize sizeHint() const override { return {51, 31}; }

protected:
    void activate(const QPoint& position) override;
    void paint(QPainter& painter) override;

private:
    bool on_;
    double knob_;  ///< 0 at the left, 1 at the right.
    QColor tint_ = theme::accent;
    Animation slide_{Animation::Kind::transition};
};

}  // namespace ui
