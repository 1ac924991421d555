/*
 * Turns blocks of 16-bit sound into AAC frames and hands them to the delegate within the call. The
 * converter is made at the first sound and kept, and both encoding and draining pass their packets
 * through `deliverPackets`.
 */
#include "app/LiveKit/Coder/JXHardwareAudioEncoder.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "app/Common/Log/Logger.h"

namespace kx {

JXHardwareAudioEncoder::JXHardwareAudioEncoder(JXLiveAudioConfiguration::Ptr configuration)
    : configuration_(std::move(configuration)) {
    logLine("USE JXHardwareAudioEncoder");
}

void JXHardwareAudioEncoder::encodeAudioData(std::span<const std::int16_t> samples,
                                             std::uint64_t timeStampMs) {
    // If no converter can be made, this block is lost and the next call tries again.
    if (!createAudioConvert()) {
        return;
    }
    deliverPackets(converter_->encode(samples, std::chrono::milliseconds(timeStampMs)));
}

void JXHardwareAudioEncoder::stopEncoder() {
    // Before any sound there is no converter, and a stop delivers nothing. After a drain the same
    // converter is kept for later sound.
    if (converter_) {
        deliverPackets(converter_->drain());
    }
}

void JXHardwareAudioEncoder::deliverPackets(const std::vector<platform::AacEncoder::Packet>& packets) {
    for (const platform::AacEncoder::Packet& packet : packets) {
        auto frame = std::make_unique<JXAudioFrame>();
        // The lead-in is stamped before the first sound, which at the clock's start would be before 0.
        const auto timeMs = std::chrono::round<std::chrono::milliseconds>(packet.time).count();
        // Clamped before the cast, because a negative time would wrap to a huge unsigned one: a
        // packet at -23 ms goes out as 0.
        frame->timestamp = static_cast<std::uint64_t>(std::max<std::int64_t>(timeMs, 0));
        frame->data = packet.data;
        frame->audioInfo = configuration_->asc();
        deliver(std::move(frame));
    }
}

std::string JXHardwareAudioEncoder::adtsData(int channels, int rawDataLength) const {
    constexpr int headerBytes = 7;
    const int index = JXLiveAudioConfiguration::sampleRateIndex(configuration_->audioSampleRate);
    // The length field counts the header too and has 13 bits, spread over three bytes, so a raw
    // frame may have at most 8184 bytes. For index 4, 2 channels and 200 raw bytes, the length is
    // 207 and the header is FF F9 50 80 19 FF FC.
    const int length = rawDataLength + headerBytes;
    // MPEG-2 without CRC, the LC profile, a variable bitrate and one raw data block.
    const std::array<int, headerBytes> header{0xFF,
                                              0xF9,
                                              0x40 + (index << 2) + (channels >> 2),
                                              ((channels & 3) << 6) + (length >> 11),
                                              length >> 3,
                                              (length & 7) << 5 | 0x1F,
                                              0xFC};
    return {header.begin(), header.end()};
}

bool JXHardwareAudioEncoder::createAudioConvert() {
    if (!converter_) {
        converter_ =
            platform::AacEncoder::create(configuration_->format(), configuration_->audioBitrate).session;
    }
    return converter_ != nullptr;
}

}  // namespace kx
