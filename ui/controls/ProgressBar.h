// A bar that fills from the left. Its track is the view's background. Main thread.
#pragma once

#include "ui/core/View.h"

namespace ui {

class ProgressBar : public View {
public:
    explicit ProgressBar(QWidget* parent, const QColor& fill = theme::accent,
                         const QColor& track = theme::separator);

    double progress() const { return progress_; }
    /// Pinned to 0 to 1; what is not a number counts as 0.
    void setProgress(double progress);

protected:
    void paint(QPainter& painter) override;

private:
    QColor fill_;
    double progress_ = 0;
};

}  // namespace ui
