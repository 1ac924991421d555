// Makes H.264 without a compression session: a movie writer compresses the pictures into temporary files,
// which are read back while they grow. Any thread may call it; its callbacks run on its read queue.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <istream>
#include <mutex>
#include <string>
#include <vector>

#include "app/LiveKit/Coder/Legacy/JXVideoEncoder.h"
#include "platform/core/Timer.h"

namespace kx {

/// Whether `unit` belongs to another picture than the NAL unit before it.
bool beginsNewPicture(std::string_view previous, std::string_view unit);

class JXAVEncoder {
public:
    /// The NAL units of one picture and its time, which is 0 if it is unknown.
    using Output = std::function<void(std::vector<std::string> units, std::uint64_t timeMs)>;
    /// The avcC record, before any picture.
    using Parameters = std::function<void(const std::string& avcC)>;

    JXAVEncoder(platform::Size size, int bitrate, int frameRate, Output output, Parameters parameters);
    /// Shuts it down and removes its files.
    ~JXAVEncoder();

    void encodeFrame(const platform::PixelBufferPtr& picture, std::uint64_t timeMs,
                     bool forceKeyFrame = false);
    /// The next picture starts a new file at this bitrate.
    void setBitrate(int bitrate);

private:
    using Writer = std::shared_ptr<JXVideoEncoder>;

    // With the mutex held.
    Writer makeWriter(const std::string& fileName) const;
    Writer makeCaptureWriter();
    void swapIfDue();

    // On the read queue.
    void parseParams(const std::filesystem::path& file);
    void startReading(const std::filesystem::path& file);
    void swapFiles(JXVideoEncoder& old, const std::filesystem::path& next);
    void onFileUpdate();
    void onNALU(std::string unit);
    void onEncodedFrame();

    const platform::Size size_;
    const int frameRate_;
    const Output output_;
    const Parameters parameters_;

    std::mutex mutex_;
    int bitrate_;
    bool bitrateChanged_ = false;
    int currentFile_ = 0;
    Writer headerWriter_;
    Writer writer_;
    std::atomic<bool> swapping_ = false;

    std::mutex timesMutex_;
    std::deque<std::uint64_t> times_;

    // These belong to the read queue.
    std::int64_t lengthBytes_ = 0;  ///< Of a NAL unit's length; 0 until the parameters are known.
    std::shared_ptr<std::istream> input_;
    std::int64_t mediaBytesRead_ = 0;
    std::vector<std::string> pendingUnits_;
    platform::SerialQueue readQueue_{"com.kx.LiveKit.avencoder.read"};
    platform::Timer poll_{readQueue_};
};

}  // namespace kx
