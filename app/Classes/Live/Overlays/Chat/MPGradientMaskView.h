// A view whose content fades out towards two opposite edges. Main thread.
#pragma once

#include "ui/core/View.h"

namespace kx {

class MPGradientMaskView : public ui::View {
public:
    /// The lengths of the fades are in points.
    struct Mask {
        bool enableGradientMask = true;
        bool isHorizontalMask = true;
        double topGradientHeight = 20;
        double bottomGradientHeight = 20;
        double leftGradientWidth = 20;
        double rightGradientWidth = 20;
    };

    explicit MPGradientMaskView(QWidget* parent);

    void updateGradientMask(const Mask& mask);

    /// Erases fully at `edge`, and less and less along `inwards`, but no further than the opposite edge of
    /// `all`, which starts at the origin.
    static void fade(QPainter& eraser, const QRectF& all, const QPointF& edge, const QPointF& inwards);
};

}  // namespace kx
