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
    std::vector<Packet> packets;
    if (!codec_) {
        return packets;
    }
    for (platform::AacEncoder::Packet& packet : codec_->encode(samples, time)) {
        packets.push_back({std::chrono::round<Ticks>(packet.time), std::move(packet.data)});
    }
    return packets;
}

}  // namespace AVE
