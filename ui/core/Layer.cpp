/*
 * Renders the widget into a pixmap and draws that, transformed, over its shadow. Setters store a
 * value and end in changed(), which enables the effect only while some value would alter the
 * picture, so an idle layer costs no pixmap. draw() and boundingRectFor() share transformFor(),
 * because what is painted must stay inside the rectangle reported to Qt.
 */
#include "ui/core/Layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/core/View.h"

namespace ui {
namespace {

void clearCorners(QPixmap& picture, double radius) {
    const QRectF rect(QPointF(), picture.deviceIndependentSize());
    // Together the two shapes fill only what lies between them, the corners and a rim outside the
    // picture, and DestinationOut erases what is filled.
    QPainterPath corners = roundedPath(rect, radius);
    corners.addRect(rect.adjusted(-1, -1, 1, 1));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(corners, Qt::black);
}

}  // namespace

void Layer::setOpacity(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    changed();
}

void Layer::setScale(double scale) {
    // Marks the area drawn at the old scale, which may be larger than the new one.
    update();
    scale_ = scale;
    changed();
}

void Layer::setRotation(double degrees) {
    update();
    rotationDegrees_ = degrees;
    changed();
}

void Layer::setClipRadius(double radius) {
    clipRadius_ = radius;
    changed();
}

void Layer::setShadow(const Shadow& shadow) {
    shadow_ = shadow;
    changed();
}

void Layer::changed() {
    setEnabled(opacity_ < 1 || scale_ != 1 || rotationDegrees_ != 0 || clipRadius_ > 0 ||
               shadow_.isVisible());
    updateBoundingRect();
    update();
}

QTransform Layer::transformFor(const QRectF& rect) const {
    const QPointF centre = rect.center();
    return QTransform::fromTranslate(centre.x(), centre.y())
        .rotate(rotationDegrees_)
        .scale(scale_, scale_)
        .translate(-centre.x(), -centre.y());
}

QRectF Layer::boundingRectFor(const QRectF& rect) const {
    // As far as drawShadow() reaches: with radius 4 its last ring has spread 11 - 4 + 0.5 = 7.5,
    // and half the pen's width makes 8.
    const double spread = 2.0 * shadow_.radius;
    const QRectF shadow = rect.translated(shadow_.offset).adjusted(-spread, -spread, spread, spread);
    return transformFor(rect).mapRect(rect | shadow) | rect;
}

void Layer::draw(QPainter* painter) {
    if (opacity_ <= 0 || scale_ <= 0) {
        return;
    }
    QPoint offset;
    QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    if (picture.isNull()) {
        return;
    }
    if (clipRadius_ > 0) {
        clearCorners(picture, clipRadius_);
    }
    const QRectF rect(offset, picture.deviceIndependentSize());
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setOpacity(opacity_);
    // Combined with the painter's own transform. The shadow comes after it, so it scales, turns
    // and fades with the picture.
    painter->setTransform(transformFor(rect), true);
    if (shadow_.isVisible()) {
        drawShadow(*painter, rect);
    }
    painter->drawPixmap(offset, picture);
    painter->restore();
}

// Rings that fade outwards: close enough to a blur, and cheap enough to draw over live video.
void Layer::drawShadow(QPainter& painter, const QRectF& rect) const {
    const QRectF caster = rect.translated(shadow_.offset);
    const int rings = std::max(1, 3 * shadow_.radius);
    painter.save();
    // Leaves out the picture's own shape, so that the shadow does not show through where the
    // picture is translucent.
    QPainterPath outside = roundedPath(rect, clipRadius_);
    outside.addRect(rect.united(caster).adjusted(-rings, -rings, rings, rings));
    painter.setClipPath(outside, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < rings; ++ring) {
        const double strength = 1.0 - static_cast<double>(ring) / rings;
        const double spread = ring - shadow_.radius + 0.5;
        const double radius = std::max(0.0, clipRadius_ + spread);
        QColor color = shadow_.color;
        // Squared for a soft tail: halfway out, at strength 0.5, a quarter of the colour's opacity
        // is left.
        color.setAlphaF(static_cast<float>(color.alphaF() * strength * strength));
        painter.setPen(color);
        painter.drawRoundedRect(caster.adjusted(-spread, -spread, spread, spread), radius, radius);
    }
    painter.restore();
}

Layer& layer(QWidget* widget) {
    auto* existing = dynamic_cast<Layer*>(widget->graphicsEffect());
    if (!existing) {
        existing = new Layer;
        existing->setEnabled(false);
        // The widget takes ownership, and deletes an effect of another kind that it had.
        widget->setGraphicsEffect(existing);
    }
    return *existing;
}

}  // namespace ui
