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
    onContent_ = handle_->onContentChanged([this] {
        if (!repaintPosted_.exchange(true)) {
            const auto repaint = [this] {
                repaintPosted_ = false;
                update();
            };
            QMetaObject::invokeMethod(this, repaint, Qt::QueuedConnection);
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
