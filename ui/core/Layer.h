// How a widget and its children, as one picture, are put on the screen: faded, scaled, turned, clipped
// to round corners or with a shadow. None of it changes where the widget takes clicks. Main thread.
#pragma once

#include <QGraphicsEffect>

#include "ui/core/Shadow.h"

namespace ui {

class Layer : public QGraphicsEffect {
public:
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    /// Scale and rotation are about the centre.
    double scale() const { return scale_; }
    void setScale(double scale);
    void setRotation(double degrees);

    void setClipRadius(double radius);
    /// The shadow of the widget's rectangle. For the shadow of a text, see Label.
    void setShadow(const Shadow& shadow);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    void changed();
    QTransform transformFor(const QRectF& rect) const;
    void drawShadow(QPainter& painter, const QRectF& rect) const;

    double opacity_ = 1;
    double scale_ = 1;
    double rotationDegrees_ = 0;
    double clipRadius_ = 0;
    Shadow shadow_;
};

/// The widget's layer, made on first use.
Layer& layer(QWidget* widget);

}  // namespace ui
