// One stream of a media file or a capture device, read and decoded. One thread at a time.
#pragma once

#include <map>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/Ffmpeg.h"

namespace platform {

class MediaInput {
public:
    using Options = std::map<std::string, std::string>;

    /// Both give null on failure, and the reason in `problem`.
    static std::unique_ptr<MediaInput> openFile(const std::string& path, AVMediaType type,
                                                std::string& problem);
    static std::unique_ptr<MediaInput> openDevice(const char* driver, const std::string& name,
                                                  const Options& options, std::string& problem);

    /// Null at the end of a file, and when a device has nothing new.
    ffmpeg::Packet readPacket();
    /// For a device, each of whose packets is a whole picture. Null on failure.
    ffmpeg::Frame decode(const AVPacket& packet);

    // For a file. Positions count from its start.
    ffmpeg::Frame readFrame();
    /// Reading goes on from the last key frame before `position`.
    void seek(MediaClock::duration position);
    MediaClock::duration positionOf(const AVFrame& frame) const;
    MediaClock::duration length() const;
    /// The clockwise turn that makes its pictures upright.
    int turnDegrees() const;

private:
    int open(const std::string& address, const AVInputFormat* driver, const Options& options);
    int openDecoder(AVMediaType type);
    std::int64_t startMicroseconds() const;

    UniqueHandle<AVFormatContext, avformat_close_input> format_;
    AVStream* stream_ = nullptr;
    ffmpeg::CodecContext decoder_;
};

}  // namespace platform
