#include "ui/core/View.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {
namespace {

QLinearGradient spread(const QList<QColor>& colors, const QPointF& end) {
    QLinearGradient gradient(QPointF(), end);
    for (int i = 0; i < colors.size(); ++i) {
        gradient.setColorAt(i / std::max(1.0, static_cast<double>(colors.size() - 1)), colors[i]);
    }
    return gradient;
}

}  // namespace

View::View(QWidget* parent, const QColor& background) : QWidget(parent), background_(background) {
    resize(0, 0);
}

void View::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void View::setGradient(const QList<QColor>& colors, Qt::Orientation direction) {
    gradient_ = colors;
    gradientDirection_ = direction;
    update();
}

void View::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void View::setBorder(const QColor& color, double width) {
    borderColor_ = color;
    borderWidth_ = width;
    update();
}

void View::setInteractive(bool interactive) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
}

void View::setCenter(const QPoint& center) {
    move(center.x() - width() / 2, center.y() - height() / 2);
}

void View::remove() {
    hide();
    deleteLater();
}

QPainterPath View::outline() const {
    return roundedPath(rect(), cornerRadius_);
}

void View::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const auto fill = [this, &painter](const QBrush& brush) {
        if (isRectangular()) {
            painter.fillRect(rect(), brush);
        } else {
            painter.fillPath(outline(), brush);
        }
    };
    if (!gradient_.isEmpty()) {
        const QPointF end = gradientDirection_ == Qt::Vertical ? QPointF(0, height()) : QPointF(width(), 0);
        fill(spread(gradient_, end));
    } else if (background_.isValid() && background_.alpha() > 0) {
        fill(background_);
    }
    painter.save();
    paint(painter);
    painter.restore();
    if (borderWidth_ > 0) {
        const double inset = borderWidth_ / 2;
        const QRectF middle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.strokePath(roundedPath(middle, cornerRadius_ - inset), QPen(borderColor_, borderWidth_));
    }
}

void View::resizeEvent(QResizeEvent*) {
    layoutSubviews();
}

void View::childEvent(QChildEvent* event) {
    if (!event->added() || !event->child()->isWidgetType() || !isVisible()) {
        return;
    }
    // The child is still being constructed, and its maker may yet want it hidden.
    const auto showUnlessDecided = [child = event->child()] {
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            widget->show();
        }
    };
    QMetaObject::invokeMethod(event->child(), showUnlessDecided, Qt::QueuedConnection);
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    radius = std::clamp(radius, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void endEditing(QWidget* container) {
    QWidget* window = container->window();
    if (QWidget* focused = window->focusWidget(); focused && container->isAncestorOf(focused)) {
        window->setFocus();
    }
}

}  // namespace ui
