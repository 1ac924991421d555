// Plays an animated picture from the web at the size at which it is shown. Main thread.
//
// Its frames are decoded one at a time on PictureWorkers, each while the one before is on screen, and the
// main thread gets each at the size shown. A frame asks for its own delay, but none shows for less than a
// floor, as on the web: a file of a hundred thousand frames without delays costs a few frames a second.
// The decoder keeps a canvas of the picture's full size while it plays, and beside it a copy of what a frame
// restores, so all the animations that play at once keep theirs within a bound; one beyond it stays on its
// first frame.
#pragma once

#include <QObject>
#include <QPixmap>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/core/Timer.h"
#include "ui/pictures/PictureFile.h"

namespace ui {

struct WebImage;

class WebAnimation : public QObject {
public:
    /// A frame that asks for less shows for `shortDelayShown`, as browsers show it.
    static constexpr std::chrono::milliseconds minFrameDelay{20};
    static constexpr std::chrono::milliseconds shortDelayShown{100};
    /// What the decoders of all animations that play at once keep: 128 MB.
    static constexpr qint64 maxPlayingBytes = 2 * maxDecodeBytes;

    using Show = std::function<void(const QPixmap& frame)>;

    /// `image` is on screen already, as its first frame; `show` gets each frame after it.
    WebAnimation(QObject* parent, const WebImage& image, Show show);
    ~WebAnimation() override;

private:
    struct Frame;
    class Decoder;

    void decodeNext();
    void arrived(const std::shared_ptr<Frame>& frame);
    void showArrived();
    void stop();

    const Show show_;
    const double ratio_;
    const int thread_;
    std::shared_ptr<Decoder> decoder_;
    qint64 decodeBytes_ = 0;
    bool isFirst_ = true;
    platform::TimePoint started_;
    platform::TimePoint due_;
    QPixmap arrived_;
    std::chrono::milliseconds arrivedDelay_{};
    platform::Timer timer_;
};

}  // namespace ui
