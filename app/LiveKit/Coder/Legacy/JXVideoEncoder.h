// Compresses pictures into one QuickTime movie, for the encoder that reads them back. One thread at a time.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/codec/MovieWriter.h"

namespace kx {

class JXVideoEncoder {
public:
    /// Replaces any file at the path.
    JXVideoEncoder(std::filesystem::path path, platform::Size size, int bitrate, int frameRate)
        : path_(std::move(path)),
          writer_(platform::MovieWriter::create({path_, size, {bitrate, frameRate, maxKeyFrameInterval}})) {}

    const std::filesystem::path& path() const { return path_; }

    /// Returns whether the picture was appended. The first starts the movie.
    bool encodeFrame(platform::PixelBufferPtr picture, std::chrono::milliseconds time,
                     bool forceKeyFrame = false) {
        return writer_ && writer_->appendPicture(std::move(picture), time, forceKeyFrame);
    }

    /// Waits for the writer. `done` is called only if that leaves a whole movie.
    void finishWithCompletionHandler(const std::function<void()>& done) {
        if (writer_ && writer_->finish()) {
            done();
        }
    }

private:
    static constexpr int maxKeyFrameInterval = 60;

    const std::filesystem::path path_;
    const std::unique_ptr<platform::MovieWriter> writer_;
};

}  // namespace kx
