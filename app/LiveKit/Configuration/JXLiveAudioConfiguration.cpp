#include "app/LiveKit/Configuration/JXLiveAudioConfiguration.h"

#include <QHash>
#include <algorithm>
#include <array>

#include "platform/codec/AacEncoder.h"
#include "platform/core/Encoding.h"

namespace kx {
namespace {

struct Quality {
    int bitrate;
    int sampleRate;
};

constexpr std::array<Quality, 4> qualities{
    {{64'000, 16000}, {96'000, 44100}, {128'000, 44100}, {128'000, 48000}}};
constexpr int defaultQuality = 2;
constexpr int fallbackQuality = 1;

constexpr std::array indexedSampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  7350};
constexpr int escapeSampleRateIndex = 15;
constexpr int aacLowComplexity = 2;

}  // namespace

JXLiveAudioConfiguration::Ptr JXLiveAudioConfiguration::defaultConfiguration() {
    return defaultConfigurationForQuality(defaultQuality);
}

JXLiveAudioConfiguration::Ptr JXLiveAudioConfiguration::defaultConfigurationForQuality(int quality) {
    const Quality& row =
        qualities[static_cast<std::size_t>(quality) < qualities.size() ? quality : fallbackQuality];
    return std::make_shared<JXLiveAudioConfiguration>(JXLiveAudioConfiguration{
        .numberOfChannels = 2, .audioSampleRate = row.sampleRate, .audioBitrate = row.bitrate});
}

int JXLiveAudioConfiguration::sampleRateIndex(int sampleRate) {
    const auto found = std::ranges::find(indexedSampleRates, sampleRate);
    return found == indexedSampleRates.end() ? escapeSampleRateIndex
                                             : static_cast<int>(found - indexedSampleRates.begin());
}

std::string JXLiveAudioConfiguration::asc() const {
    const int bits =
        aacLowComplexity << 11 | sampleRateIndex(audioSampleRate) << 7 | (numberOfChannels & 15) << 3;
    return {static_cast<char>(bits >> 8), static_cast<char>(bits)};
}

int JXLiveAudioConfiguration::bufferLength() const {
    return numberOfChannels * platform::AacEncoder::framesPerPacket * static_cast<int>(sizeof(std::int16_t));
}

QVariantMap JXLiveAudioConfiguration::encode() const {
    return {{"numberOfChannels", numberOfChannels},
            {"audioSampleRate", audioSampleRate},
            {"audioBitrate", audioBitrate},
            {"asc", QByteArray::fromStdString(asc())}};
}

JXLiveAudioConfiguration JXLiveAudioConfiguration::decode(const QVariantMap& archive) {
    return {.numberOfChannels = archive["numberOfChannels"].toInt(),
            .audioSampleRate = archive["audioSampleRate"].toInt(),
            .audioBitrate = archive["audioBitrate"].toInt()};
}

std::size_t JXLiveAudioConfiguration::hash() const {
    return qHash(numberOfChannels) ^ qHash(audioSampleRate) ^ qHash(QByteArray::fromStdString(asc())) ^
           qHash(audioBitrate);
}

QString JXLiveAudioConfiguration::description() const {
    return QString::asprintf("<JXLiveAudioConfiguration: %p> numberOfChannels:%d audioSampleRate:%d "
                             "audioBitrate:%d audioHeader:%s",
                             static_cast<const void*>(this), numberOfChannels, audioSampleRate, audioBitrate,
                             platform::toHex(asc()).c_str());
}

}  // namespace kx
