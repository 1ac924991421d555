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
    auto encoded = codec_ ? codec_->encode(samples) : std::nullopt;
    if (!encoded) {
        return {};
    }
    std::vector<Packet> packets;
    for (std::string& data : *encoded) {
        const Ticks offset =
            Ticks(std::chrono::seconds{nextPacketFrame_ - framesTaken_}) / sendFormat.sampleRate;
        packets.push_back({time + offset, std::move(data)});
        nextPacketFrame_ += platform::AacEncoder::framesPerPacket;
    }
    framesTaken_ += std::ssize(samples) / sendFormat.channels;
    return packets;
}

}  // namespace AVE
