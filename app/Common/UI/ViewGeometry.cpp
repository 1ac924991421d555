#include "app/Common/UI/ViewGeometry.h"

namespace kx {

void moveBy(QWidget* view, const QPoint& delta) {
    view->move(view->pos() + delta);
}

void scaleBy(QWidget* view, double factor) {
    view->resize(view->size() * factor);
}

void fitInSize(QWidget* view, const QSize& box) {
    QSizeF size = view->size();
    if (size.height() > 0 && size.height() > box.height()) {
        size *= box.height() / size.height();
    }
    if (size.width() > 0 && size.width() >= box.width()) {
        size *= box.width() / size.width();
    }
    view->resize(size.toSize());
}

}  // namespace kx
