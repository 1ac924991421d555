// What the push pipeline's sound is like: channels, sample rate and bitrate.
// A plain value. The pipeline's parts share one and read it on their own threads, so change it before use.
#pragma once

#include <QString>
#include <QVariantMap>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/media/SampleBuffer.h"

namespace kx {

class JXLiveAudioConfiguration {
public:
    using Ptr = std::shared_ptr<JXLiveAudioConfiguration>;

    static Ptr defaultConfiguration();
    /// Qualities 0 to 3, all in stereo; any other is taken as 1.
    static Ptr defaultConfigurationForQuality(int quality);

    /// The sampling-frequency index of ISO/IEC 14496-3; 15 for a rate that has none.
    static int sampleRateIndex(int sampleRate);

    int numberOfChannels = 0;
    int audioSampleRate = 0;
    int audioBitrate = 0;  ///< In bit/s.

    platform::AudioFormat format() const { return {audioSampleRate, numberOfChannels}; }
    /// The 2 bytes of the AudioSpecificConfig.
    std::string asc() const;
    /// The bytes of PCM that make one AAC frame.
    int bufferLength() const;

    QVariantMap encode() const;
    static JXLiveAudioConfiguration decode(const QVariantMap& archive);

    bool operator==(const JXLiveAudioConfiguration&) const = default;
    std::size_t hash() const;
    QString description() const;
};

}  // namespace kx
