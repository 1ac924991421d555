// The base of whatever is pressed and let go. Main thread.
#pragma once

#include "ui/core/View.h"

namespace ui {

class Control : public View {
public:
    explicit Control(QWidget* parent);

    /// Whether the mouse is down inside the control.
    bool isPressed() const { return pressed_; }

protected:
    /// The mouse was let go inside the control.
    virtual void activate(const QPoint& position) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPressed(bool pressed);

    bool pressed_ = false;
};

}  // namespace ui
