/*
 * Builds the bodies of RTMP messages as byte strings: AMF0 values for the metadata, FLV tag bodies
 * for picture and sound. The functions keep no state, so the caller decides when a sequence header
 * goes ahead of the frames.
 */
#include "app/LiveKit/Publish/FlvTags.h"

#include <bit>

#include "app/LiveKit/Objects/BigEndian.h"
#include "platform/codec/NalUnits.h"

namespace kx::flv {
namespace {

using namespace std::string_literals;

std::string counted(std::string_view bytes) {
    return toBigEndian(bytes.size(), 2).append(bytes);
}

std::string amfNumber(double value) {
    // The double's eight bytes go highest first after marker 0: 1.0 becomes 00 3F F0 and six more
    // zero bytes.
    return '\x00' + toBigEndian(std::bit_cast<std::uint64_t>(value), sizeof value);
}

std::string amfBoolean(bool value) {
    return {'\x01', value};
}

std::string amfString(std::string_view text) {
    return '\x02' + counted(text);
}

}  // namespace

std::string metaData(const JXLiveStreamInfo& stream) {
    const auto video = stream.videoConfiguration ? *stream.videoConfiguration : JXLiveVideoConfiguration();
    const auto audio = stream.audioConfiguration ? *stream.audioConfiguration : JXLiveAudioConfiguration();
    const std::pair<std::string_view, std::string> properties[] = {
        {"duration", amfNumber(0)},
        {"fileSize", amfNumber(0)},
        {"width", amfNumber(video.videoSize().width)},
        {"height", amfNumber(video.videoSize().height)},
        {"videocodecid", amfString("avc1")},
        {"videodatarate", amfNumber(static_cast<float>(video.videoBitRate) / 1000)},
        {"framerate", amfNumber(video.videoFrameRate)},
        {"audiocodecid", amfString("mp4a")},
        {"audiodatarate", amfNumber(audio.audioBitrate)},  // The ingest takes this one in bit/s.
        {"audiosamplerate", amfNumber(audio.audioSampleRate)},
        {"audiosamplesize", amfNumber(16)},
        {"stereo", amfBoolean(audio.numberOfChannels == 2)},
        {"encoder", amfString("KXAnchorTool For iOS (v1.8.8)")},
        {"emlogo", amfNumber(1)},
    };
    std::string body = amfString("@setDataFrame") + amfString("onMetaData") + '\x03';
    for (const auto& [name, value] : properties) {
        // Names inside an object carry no string marker, hence counted() and not amfString().
        body += counted(name) + value;
    }
    // An empty name and marker 9 close the object. Without the s suffix the literal would end at
    // its first zero byte and add nothing.
    return body + "\x00\x00\x09"s;
}

std::string videoHeader(const JXVideoFrame& frame) {
    const std::string record = platform::makeAvcRecord(frame.sps, frame.pps);
    return record.empty() ? std::string() : "\x17\x00\x00\x00\x00"s + record;
}

std::string audioHeader(const JXAudioFrame& frame) {
    return frame.audioInfo.empty() ? std::string() : "\xAF\x00"s + frame.audioInfo;
}

std::string videoTag(const JXVideoFrame& frame) {
    // The high four bits are 1 for a key frame and 2 for others, the low four are 7 for AVC. The 1
    // after them means picture data, where videoHeader() writes 0.
    std::string tag = (frame.isKeyFrame ? '\x17' : '\x27') + "\x01\x00\x00\x00"s;
    platform::appendNalUnit(tag, frame.data);
    return tag;
}

std::string audioTag(const JXAudioFrame& frame) {
    return "\xAF\x01" + frame.data;
}

}  // namespace kx::flv
