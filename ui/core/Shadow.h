// The shadow of a text or of a widget. The default is none.
#pragma once

#include <QColor>
#include <QPoint>

namespace ui {

struct Shadow {
    QColor color = Qt::transparent;
    QPoint offset;
    int radius = 0;

    bool isVisible() const { return color.alpha() > 0; }
};

}  // namespace ui
