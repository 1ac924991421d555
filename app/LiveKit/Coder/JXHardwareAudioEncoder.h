// Encodes 16-bit sound as raw AAC-LC frames with the platform's converter. One thread at a time.
#pragma once

#include <string>

#include "app/LiveKit/Coder/JXAudioEncoding.h"
#include "app/LiveKit/Configuration/JXLiveAudioConfiguration.h"
#include "platform/codec/AacEncoder.h"

namespace kx {

class JXHardwareAudioEncoder : public JXAudioEncoding {
public:
    explicit JXHardwareAudioEncoder(JXLiveAudioConfiguration::Ptr configuration);

    void encodeAudioData(std::span<const std::int16_t> samples, std::uint64_t timeStampMs) override;

    /// The 7-byte ADTS header of a raw frame.
    std::string adtsData(int channels, int rawDataLength) const;

private:
    bool createAudioConvert();

    const JXLiveAudioConfiguration::Ptr configuration_;
    std::unique_ptr<platform::AacEncoder> converter_;
};

}  // namespace kx
