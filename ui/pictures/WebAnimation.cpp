#include "ui/pictures/WebAnimation.h"

#include <QImageReader>
#include <optional>

#include "ui/pictures/PictureWorkers.h"
#include "ui/pictures/WebImageLoader.h"

namespace ui {
namespace {

/// Main thread.
qint64 playingBytes = 0;

/// Smoothly, but without filtering every pixel of a canvas many times the frame's size.
QImage frameAt(const QImage& canvas, QSize size) {
    constexpr int roughFactor = 4;
    QImage frame = canvas;
    if (canvas.width() >= roughFactor * size.width() && canvas.height() >= roughFactor * size.height()) {
        frame = canvas.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return forScreen(frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

struct WebAnimation::Frame {
    QImage image;
    std::chrono::milliseconds delay;
};

/// Lives on one worker: it is made, used and dropped there.
class WebAnimation::Decoder {
public:
    Decoder(QByteArray file, QSize canvas, QSize frameSize)
        : file_(std::move(file)), canvas_(canvas), frameSize_(frameSize) {}

    /// Nothing at the end of the last pass, or where the file goes wrong.
    std::shared_ptr<Frame> next() {
        if (!reader_) {
            open();
            // Without a count the file plays once; a count of repeats may be forever.
            const int repeats = reader_->loopCount();
            passesLeft_ = repeats < 0 ? -1 : repeats + 1;
        }
        // The decoder's canvas is shared with what it gave: dropped before the next frame, so that the
        // decoder draws on it rather than on a copy.
        QImage canvas;
        if (!reader_->read(&canvas)) {
            if (frames_ == 0 || passesLeft_ == 1) {
                return {};
            }
            passesLeft_ = std::max(-1, passesLeft_ - 1);
            open();
            if (!reader_->read(&canvas)) {
                return {};
            }
        }
        ++frames_;
        if (canvas.width() > canvas_.width() || canvas.height() > canvas_.height()) {
            return {};
        }
        std::chrono::milliseconds delay(reader_->nextImageDelay());
        if (delay < minFrameDelay) {
            delay = shortDelayShown;
        }
        return std::make_shared<Frame>(Frame{frameAt(canvas, frameSize_), delay});
    }

private:
    /// The file as its first frame was read: without the metadata that its scan set aside.
    void open() {
        reader_.reset();
        if (!leftOut_) {
            leftOut_ = scanPicture(file_).leftOut;
        }
        buffer_ = std::make_unique<SplicedBuffer>(file_, *leftOut_);
        reader_ = std::make_unique<QImageReader>(buffer_.get(), "gif");
        reader_->setAutoDetectImageFormat(false);
    }

    const QByteArray file_;
    const QSize canvas_;
    const QSize frameSize_;
    std::optional<SplicedBuffer::Ranges> leftOut_;
    std::unique_ptr<SplicedBuffer> buffer_;
    std::unique_ptr<QImageReader> reader_;
    int passesLeft_ = -1;
    qint64 frames_ = 0;
};

WebAnimation::WebAnimation(QObject* parent, const WebImage& image, Show show)
    : QObject(parent),
      show_(std::move(show)),
      ratio_(image.picture.devicePixelRatio()),
      thread_(PictureWorkers::shared().nextThread()),
      started_(platform::clock::now()) {
    if (image.animation.isEmpty() || image.decodeBytes <= 0 ||
        playingBytes + image.decodeBytes > maxPlayingBytes) {
        return;
    }
    decodeBytes_ = image.decodeBytes;
    playingBytes += decodeBytes_;
    decoder_ = std::make_shared<Decoder>(image.animation, image.pixels, image.picture.size());
    decodeNext();
}

WebAnimation::~WebAnimation() {
    stop();
}

void WebAnimation::stop() {
    playingBytes -= decodeBytes_;
    decodeBytes_ = 0;
    timer_.cancel();
    if (decoder_) {
        PictureWorkers::shared().release(thread_, std::move(decoder_));
    }
}

void WebAnimation::decodeNext() {
    PictureWorkers::shared().run(
        this,
        [this, decoder = decoder_]() -> platform::Job {
            return [this, frame = decoder->next()] { arrived(frame); };
        },
        thread_);
}

// The first frame is on screen already: the first pass only tells how long it stays.
void WebAnimation::arrived(const std::shared_ptr<Frame>& frame) {
    if (!frame) {
        stop();
        return;
    }
    if (isFirst_) {
        isFirst_ = false;
        due_ = started_ + frame->delay;
        decodeNext();
        return;
    }
    arrived_ = QPixmap::fromImage(std::move(frame->image));
    arrived_.setDevicePixelRatio(ratio_);
    arrivedDelay_ = frame->delay;
    const platform::Duration wait = due_ - platform::clock::now();
    if (wait > platform::Duration::zero()) {
        timer_.start(wait, [this] { showArrived(); });
    } else {
        showArrived();
    }
}

void WebAnimation::showArrived() {
    show_(arrived_);
    due_ = platform::clock::now() + arrivedDelay_;
    decodeNext();
}

}  // namespace ui
