// A round gauge of how far a task has come, with the percentage in its middle. Main thread.
#pragma once

#include "app/Common/UI/CircleShapeLayer.h"
#include "ui/controls/RichText.h"

namespace ui {
class RichLabel;
}

namespace kx {

class CircleProgressView : public ui::View {
public:
    explicit CircleProgressView(QWidget* parent);

    /// For the owner's use; the gauge does not show it.
    QString status;

    double timeLimit() const { return progressLayer_->timeLimit(); }
    void setTimeLimit(double limit) { progressLayer_->setTimeLimit(limit); }
    double elapsedTime() const { return progressLayer_->elapsedTime(); }
    /// At 0 the percentage is hidden.
    void setElapsedTime(double elapsed);
    double percent() const { return progressLayer_->percent(); }

    /// Of the arc and the percentage.
    void setTintColor(const QColor& color);

protected:
    void layoutSubviews() override;

private:
    ui::RichText formatProgressString() const;

    CircleShapeLayer* progressLayer_;
    ui::RichLabel* progressLabel_;
    QColor textColor_{140, 158, 200};
};

}  // namespace kx
