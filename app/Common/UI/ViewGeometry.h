// Frame arithmetic for pages that are laid out in code. Each setter changes only what it names. Main thread.
//
// Unlike QRect's, right() and bottom() lie just outside the view: left + width and top + height.
#pragma once

#include <QWidget>

namespace kx {

inline int left(const QWidget* view) {
    return view->x();
}
inline int top(const QWidget* view) {
    return view->y();
}
inline int right(const QWidget* view) {
    return view->x() + view->width();
}
inline int bottom(const QWidget* view) {
    return view->y() + view->height();
}
inline int centerX(const QWidget* view) {
    return view->x() + view->width() / 2;
}
inline int centerY(const QWidget* view) {
    return view->y() + view->height() / 2;
}

inline void setLeft(QWidget* view, int x) {
    view->move(x, view->y());
}
inline void setTop(QWidget* view, int y) {
    view->move(view->x(), y);
}
inline void setRight(QWidget* view, int x) {
    setLeft(view, x - view->width());
}
inline void setBottom(QWidget* view, int y) {
    setTop(view, y - view->height());
}
inline void setCenterX(QWidget* view, int x) {
    setLeft(view, x - view->width() / 2);
}
inline void setCenterY(QWidget* view, int y) {
    setTop(view, y - view->height() / 2);
}
inline void setWidth(QWidget* view, int width) {
    view->resize(width, view->height());
}
inline void setHeight(QWidget* view, int height) {
    view->resize(view->width(), height);
}

void moveBy(QWidget* view, const QPoint& delta);
/// Both keep the top left corner.
void scaleBy(QWidget* view, double factor);
/// Shrinks in proportion; never enlarges.
void fitInSize(QWidget* view, const QSize& box);

}  // namespace kx
