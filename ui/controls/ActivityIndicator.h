// A wheel that spins for as long as it is shown. Main thread.
#pragma once

#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace ui {

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(QWidget* parent, const QColor& color = theme::secondaryText, int side = 20);

protected:
    void paint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    int brightestSpoke_ = 0;
    Animation spin_;
};

}  // namespace ui
