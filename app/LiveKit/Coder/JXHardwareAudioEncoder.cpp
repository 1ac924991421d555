#include "app/LiveKit/Coder/JXHardwareAudioEncoder.h"

#include <array>

#include "app/Common/Log/Logger.h"

namespace kx {

JXHardwareAudioEncoder::JXHardwareAudioEncoder(JXLiveAudioConfiguration::Ptr configuration)
    : configuration_(std::move(configuration)) {
    logLine("USE JXHardwareAudioEncoder");
}

void JXHardwareAudioEncoder::encodeAudioData(std::span<const std::int16_t> samples,
                                             std::uint64_t timeStampMs) {
    if (!createAudioConvert()) {
        return;
    }
    for (std::string& packet : converter_->encode(samples).value_or(std::vector<std::string>())) {
        auto frame = std::make_unique<JXAudioFrame>();
        frame->timestamp = timeStampMs;
        frame->data = std::move(packet);
        frame->audioInfo = configuration_->asc();
        deliver(std::move(frame));
    }
}

std::string JXHardwareAudioEncoder::adtsData(int channels, int rawDataLength) const {
    constexpr int headerBytes = 7;
    const int index = JXLiveAudioConfiguration::sampleRateIndex(configuration_->audioSampleRate);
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
