// Paints the pictures that any thread presents to its view handle, below its children. Main thread.
#pragma once

#include <QTimer>
#include <atomic>

#include "platform/media/ViewHandle.h"
#include "ui/core/View.h"

namespace ui {

/// A BGRA buffer as an opaque image. The pixels are shared, and live as long as the image.
QImage toImage(const platform::PixelBufferPtr& picture);

class VideoView : public View {
public:
    explicit VideoView(QWidget* parent, const QColor& background = Qt::black);

    const platform::ViewHandlePtr& handle() const { return handle_; }

    /// The whole picture that is showing; null when there is none.
    QImage currentPicture() const { return toImage(handle_->content().picture); }

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::ViewHandlePtr handle_ = std::make_shared<platform::ViewHandle>();
    QTimer repaint_;
    std::atomic<bool> repaintPosted_ = false;
    platform::Subscription onContent_;
};

}  // namespace ui
