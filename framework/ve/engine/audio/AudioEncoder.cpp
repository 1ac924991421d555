/*
 * Wraps the AAC codec and gives its packets times in Ticks; if the codec cannot be opened, codec_
 * stays null and each method returns an empty result.
 */
#include "framework/ve/engine/audio/AudioEncoder.h"

#include "framework/ve/engine/base/Log.h"

namespace AVE {

AudioEncoder::AudioEncoder() : codec_(platform::AacEncoder::create(sendFormat, bitsPerSecond).session) {
    if (!codec_) {
        CLog::RT("[ERROR] aenc -- cannot open the AAC encoder.\n");
    }
}

std::string AudioEncoder::audioSpecificConfig() const {
    return codec_ ? codec_->audioSpecificConfig() : "";
}

std::vector<AudioEncoder::Packet> AudioEncoder::encode(SampleView samples, Ticks time) {
    return codec_ ? timed(codec_->encode(samples, time)) : std::vector<Packet>();
}

std::vector<AudioEncoder::Packet> AudioEncoder::drain() {
    return codec_ ? timed(codec_->drain()) : std::vector<Packet>();
}

std::vector<AudioEncoder::Packet> AudioEncoder::timed(std::vector<platform::AacEncoder::Packet> packets) {
    std::vector<Packet> result;
    for (platform::AacEncoder::Packet& packet : packets) {
        // Rounds to the nearest tick instead of cutting off, so a time is off by half a tick at
        // most.
        result.push_back({std::chrono::round<Ticks>(packet.time), std::move(packet.data)});
    }
    return result;
}

}  // namespace AVE
