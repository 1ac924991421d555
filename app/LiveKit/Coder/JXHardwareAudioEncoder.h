// Encodes 16-bit sound as raw AAC-LC frames with the platform's converter. One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "app/LiveKit/Coder/JXAudioEncoding.h"
#include "app/LiveKit/Configuration/JXLiveAudioConfiguration.h"
#include "platform/codec/AacEncoder.h"

namespace kx {

class JXHardwareAudioEncoder : public JXAudioEncoding {
public:
    explicit JXHardwareAudioEncoder(JXLiveAudioConfiguration::Ptr configuration);

    /// Each frame carries the time of the sound that it holds: `timeStampMs` is that of the first sample.
    void encodeAudioData(std::span<const std::int16_t> samples, std::uint64_t timeStampMs) override;
    /// Delivers the sound that the converter still holds; the next sound starts a new stream.
    void stopEncoder() override;

    /// The 7-byte ADTS header of a raw frame.
    std::string adtsData(int channels, int rawDataLength) const;

private:
    bool createAudioConvert();
    void deliverPackets(const std::vector<platform::AacEncoder::Packet>& packets);

    const JXLiveAudioConfiguration::Ptr configuration_;
    std::unique_ptr<platform::AacEncoder> converter_;
};

}  // namespace kx
