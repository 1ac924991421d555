/*
 * Packs encoded sound and pictures into tags and sends them over one connection. Both tracks
 * measure time from the first media of either kind, so they stay in step, while each keeps its own
 * latest time. Decoder headers are sent only when needed: once for sound, and for pictures at a
 * key frame whose parameter sets have changed. Finishing drains the sound encoder before it closes
 * the connection to further media.
 */
#include "framework/ve/engine/streams/PublishedStream.h"

#include <algorithm>

#include "framework/ve/engine/transport/Amf0.h"
#include "framework/ve/engine/transport/FlvTags.h"
#include "platform/codec/NalUnits.h"

namespace AVE {
namespace {

// The data rates are announced in kilobits, so 1,200,000 bits per second is written as 1200.
std::string metadata(const PublishedStream::Video& video) {
    constexpr double avcCodecId = 7;
    constexpr double aacCodecId = 10;
    const Amf0Value::Object properties = {{"width", video.width},
                                          {"height", video.height},
                                          {"framerate", video.framesPerSecond},
                                          {"videodatarate", video.bitsPerSecond / 1000.0},
                                          {"videocodecid", avcCodecId},
                                          {"audiosamplerate", sendFormat.sampleRate},
                                          {"audiodatarate", AudioEncoder::bitsPerSecond / 1000.0},
                                          {"audiocodecid", aacCodecId}};
    return writeAmf0({"@setDataFrame", "onMetaData", properties});
}

}  // namespace

PublishedStream::PublishedStream(MediaUrl url, std::string ip, RtmpPublisher::Events events,
                                 const Video& video,
                                 std::shared_ptr<const platform::Outcome<>> predecessorEnded)
    : connection_(std::move(url), std::move(ip), std::move(events), {}, std::move(predecessorEnded)) {
    // Sent from the constructor, so it precedes all media.
    connection_.send({MessageType::data, 0, metadata(video)});
}

PublishedStream::~PublishedStream() {
    finish();
}

void PublishedStream::finish() {
    // The destructor calls this again after an explicit finish; the flag makes the second call do
    // nothing.
    if (!std::exchange(isFinished_, true)) {
        sendSound(audio_.drain());
        connection_.finish();
    }
}

void PublishedStream::OnSound(SampleView samples, Ticks time) {
    sendSound(audio_.encode(samples, time));
}

void PublishedStream::sendSound(std::vector<AudioEncoder::Packet> packets) {
    for (const auto& packet : packets) {
        const std::uint32_t timeMs = streamTimeMs(packet.time, audioMs_);
        // The header shares the time of the first packet, and is not sent if the encoder never
        // yields one.
        if (!std::exchange(sentAudioHeader_, true)) {
            connection_.send({MessageType::audio, timeMs, aacSequenceHeader(audio_.audioSpecificConfig())});
        }
        connection_.send({MessageType::audio, timeMs, aacFrame(packet.data)});
    }
}

void PublishedStream::OnVideo(const CMemDataBlock& block) {
    std::string picture;
    // A block that cannot be split counts as having no units and is dropped below.
    for (const std::string_view unit :
         platform::splitNalUnits(block.bytes()).value_or(std::vector<std::string_view>())) {
        switch (platform::nalType(unit)) {
        // Parameter sets are copied, because they may come in an earlier block than their picture
        // and that block's bytes do not outlive its call.
        case platform::NalType::sps: sps_ = unit; break;
        case platform::NalType::pps: pps_ = unit; break;
        default: platform::appendNalUnit(picture, unit);
        }
    }
    // A block of parameter sets alone ends here, after they have been stored.
    if (picture.empty() || sps_.empty() || pps_.empty()) {
        return;
    }
    const std::uint32_t timeMs = streamTimeMs(Ticks{block.timeStamp}, videoMs_);
    const bool isKeyFrame = block.flags & CMemDataBlock::keyFrameFlag;
    // For other pictures the header is compared with itself, so new parameter sets wait for the
    // next key frame.
    if (std::string header = isKeyFrame ? avcSequenceHeader(sps_, pps_) : sentVideoHeader_;
        header != sentVideoHeader_) {
        sentVideoHeader_ = header;
        connection_.send({MessageType::video, timeMs, std::move(header)});
    }
    connection_.send({MessageType::video, timeMs, avcPicture(picture, isKeyFrame)});
    // Two pictures that both fall on 40 ms are thus sent as 40 and 41.
    ++videoMs_;  // Players drop a picture that has the time of the one before.
}

std::uint32_t PublishedStream::streamTimeMs(Ticks time, std::int64_t& trackMs) {
    origin_ = origin_.value_or(time);
    // With an origin of 500 ms, media at 540.4 ms gets 40. Media from before the origin would be
    // negative, and takes the track's latest time instead.
    trackMs = std::max(trackMs, std::chrono::round<std::chrono::milliseconds>(time - *origin_).count());
    return static_cast<std::uint32_t>(trackMs);
}

}  // namespace AVE
