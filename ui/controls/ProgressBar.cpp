/*
 * Keeps a share of the width and paints the fill over that much of the view's outline.
 */
#include "ui/controls/ProgressBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {

ProgressBar::ProgressBar(QWidget* parent, const QColor& fill, const QColor& track)
    : View(parent, track), fill_(fill) {
    setInteractive(false);
    setCornerRadius(2);
}

void ProgressBar::setProgress(double progress) {
    // A NaN fails the comparison and becomes 0; std::min alone would let it through.
    progress_ = progress > 0 ? std::min(progress, 1.0) : 0;
    update();
}

void ProgressBar::paint(QPainter& painter) {
    // Clipping the whole outline keeps its shape at any progress, with a straight moving edge.
    painter.setClipRect(QRectF(0, 0, width() * progress_, height()));
    painter.fillPath(outline(), fill_);
}

}  // namespace ui
