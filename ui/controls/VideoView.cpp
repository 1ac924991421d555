#include "ui/controls/VideoView.h"

#include <QPainter>

namespace ui {

QImage toImage(const platform::PixelBufferPtr& picture) {
    if (!picture) {
        return {};
    }
    const auto release = [](void* owner) { delete static_cast<platform::PixelBufferPtr*>(owner); };
    return {std::as_const(*picture).data(),
            picture->width(),
            picture->height(),
            picture->stride(),
            QImage::Format_RGB32,
            release,
            new platform::PixelBufferPtr(picture)};
}

VideoView::VideoView(QWidget* parent, const QColor& background) : View(parent, background) {
    repaint_.setSingleShot(true);
    QObject::connect(&repaint_, &QTimer::timeout, this, [this] {
        repaintPosted_ = false;
        update();
    });
    // The presenting thread starts the timer by its slot's name: a functor made there would reach the main
    // thread only through Qt's event queue, whose lock the thread sanitizer cannot see.
    onContent_ = handle_->onContentChanged([this] {
        if (!repaintPosted_.exchange(true)) {
            QMetaObject::invokeMethod(&repaint_, "start", Qt::QueuedConnection, Q_ARG(int, 0));
        }
    });
}

void VideoView::resizeEvent(QResizeEvent* event) {
    const QSize pixels = size() * devicePixelRatioF();
    handle_->size.set({pixels.width(), pixels.height()});
    View::resizeEvent(event);
}

void VideoView::paint(QPainter& painter) {
    if (const auto [picture, mode] = handle_->content(); picture) {
        const platform::Rect place = platform::placePicture(picture->size(), {width(), height()}, mode);
        painter.drawImage(QRect(place.x, place.y, place.width, place.height), toImage(picture));
    }
}

}  // namespace ui
