// The moving picture of a machine without a camera. It is lopsided, so that a mirror shows, and the studio
// has a face with skin tones for the beauty filters to work on. One thread at a time.
#pragma once

#include <optional>

#include "platform/capture/VideoSource.h"

namespace platform {

class GeneratedScene : public VideoSource {
public:
    enum class Motif { studio, landscape };

    explicit GeneratedScene(Motif motif) : motif_(motif) {}

    VideoSample pictureAt(MediaClock::time_point time, Size wanted) override;

private:
    void prepare(Size size);

    const Motif motif_;
    std::optional<MediaClock::time_point> start_;
    // Painted once for each size; a picture is then one blend.
    PixelBufferPtr backdrop_;
    PixelBufferPtr figure_;
    PixelBufferPool pool_;
};

}  // namespace platform
