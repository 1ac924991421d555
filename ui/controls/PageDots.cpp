/*
 * Paints a row of dots around the view's centre from the page and count last set.
 */
#include "ui/controls/PageDots.h"

#include <QPainter>

namespace ui {

PageDots::PageDots(QWidget* parent, const QColor& current, const QColor& other)
    : View(parent), currentColor_(current), otherColor_(other) {
    setInteractive(false);
}

void PageDots::setPage(int current, int count) {
    current_ = current;
    count_ = count;
    update();
}

void PageDots::paint(QPainter& painter) {
    constexpr double radius = 3.5;
    constexpr double pitch = 16;
    painter.setPen(Qt::NoPen);
    // A count of zero draws nothing, and a current page outside the count highlights no dot.
    for (int dot = 0; dot < count_; ++dot) {
        painter.setBrush(dot == current_ ? currentColor_ : otherColor_);
        // Three dots lie at -16, 0 and 16 from the centre, two at -8 and 8.
        painter.drawEllipse(QRectF(rect()).center() + QPointF((dot - (count_ - 1) / 2.0) * pitch, 0), radius,
                            radius);
    }
}

}  // namespace ui
