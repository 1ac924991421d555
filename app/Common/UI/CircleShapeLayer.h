// The rings of the gauge: a dark track, and on it an arc that grows clockwise from the top. Main thread.
#pragma once

#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace kx {

class CircleShapeLayer : public ui::View {
public:
    explicit CircleShapeLayer(QWidget* parent);

    double timeLimit() const { return timeLimit_; }
    void setTimeLimit(double limit) { timeLimit_ = limit; }

    double elapsedTime() const { return elapsedTime_; }
    /// The arc takes a second to get there.
    void setElapsedTime(double elapsed);

    /// The share that has elapsed, from 0 to 1.
    double percent() const { return calculatePercent(elapsedTime_, timeLimit_); }
    static double calculatePercent(double value, double limit);

    void setProgressColor(const QColor& color);

protected:
    void paint(QPainter& painter) override;

private:
    void startAnimation(double initialProgress);

    double timeLimit_ = 0;
    double elapsedTime_ = 0;
    double strokeEnd_ = 0;
    QColor progressColor_{13, 162, 245};
    ui::Animation animation_;
};

}  // namespace kx
