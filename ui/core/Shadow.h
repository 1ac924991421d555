// The shadow of a text or of a widget. The default is none. A text's shadow with a radius and no offset is
// an outline of that width all around it, which keeps the text readable over a picture of any colour.
#pragma once

#include <QColor>
#include <QPoint>

namespace ui {

struct Shadow {
    QColor color = Qt::transparent;
    QPoint offset;
    int radius = 0;

    bool isVisible() const { return color.alpha() > 0; }
    bool isOutline() const { return isVisible() && offset.isNull() && radius > 0; }
};

}  // namespace ui
