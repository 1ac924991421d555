/*
 * Fades a view by a graphics effect that takes the view's painted content as a pixmap, erases
 * towards two opposite edges and draws the result in its place. The erasing is a static function
 * that works on any painter, so a caller can fade a picture of its own without the effect.
 */
#include "app/Classes/Live/Overlays/Chat/MPGradientMaskView.h"

#include <QGraphicsEffect>
#include <QPainter>

namespace kx {
namespace {

class MaskLayer : public QGraphicsEffect {
public:
    explicit MaskLayer(const MPGradientMaskView::Mask& mask) : mask_(mask) {}

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        if (picture.isNull()) {
            return;
        }
        const QRectF all(QPointF(), picture.deviceIndependentSize());
        QPainter eraser(&picture);
        // Under this mode only the alpha of what is painted counts: opaque black erases,
        // transparent leaves the pixels as they were.
        eraser.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        if (mask_.isHorizontalMask) {
            MPGradientMaskView::fade(eraser, all, all.topLeft(), {mask_.leftGradientWidth, 0});
            MPGradientMaskView::fade(eraser, all, all.bottomRight(), {-mask_.rightGradientWidth, 0});
        } else {
            MPGradientMaskView::fade(eraser, all, all.topLeft(), {0, mask_.topGradientHeight});
            MPGradientMaskView::fade(eraser, all, all.bottomRight(), {0, -mask_.bottomGradientHeight});
        }
        eraser.end();
        painter->drawPixmap(offset, picture);
    }

private:
    MPGradientMaskView::Mask mask_;
};

}  // namespace

MPGradientMaskView::MPGradientMaskView(QWidget* parent) : View(parent) {
    updateGradientMask({});
}

void MPGradientMaskView::updateGradientMask(const Mask& mask) {
    // The widget owns its effect and deletes the old one when another is set, so each change gets
    // a new layer, and null removes the fade.
    setGraphicsEffect(mask.enableGradientMask ? new MaskLayer(mask) : nullptr);
}

void MPGradientMaskView::fade(QPainter& eraser, const QRectF& all, const QPointF& edge,
                              const QPointF& inwards) {
    if (inwards.isNull()) {
        return;
    }
    QLinearGradient gradient(edge, QPointF(std::clamp(edge.x() + inwards.x(), 0.0, all.width()),
                                           std::clamp(edge.y() + inwards.y(), 0.0, all.height())));
    gradient.setStops({{0, Qt::black}, {1, Qt::transparent}});
    const double length = inwards.manhattanLength();
    const QPointF across = inwards.x() == 0 ? QPointF(all.width(), length) : QPointF(length, all.height());
    // From the origin the strip runs right and down, from the bottom right corner left and up. For
    // 100 x 50 and inwards (0, -20), the edge (100, 50) and size (-100, -20) normalise to 100 x 20
    // at (0, 30).
    eraser.fillRect(QRectF(edge, edge.isNull() ? across : -across).normalized(), gradient);
}

}  // namespace kx
