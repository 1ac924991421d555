#include "framework/ve/engine/audio/AudioPaths.h"

#include <algorithm>

namespace AVE {

Samples AudioPaths::FromMicrophone(SampleView block) {
    Samples voice(block.begin(), block.end());
    // Also while muted, so that the canceller keeps up with the far end.
    speech_.Process(voice);
    return finish(std::move(voice), speechFormat);
}

Samples AudioPaths::FromApp(SampleView block, AudioFormat format) {
    return finish(appToSend_.convert(block, format), sendFormat);
}

Samples AudioPaths::finish(Samples mono, AudioFormat format) {
    if (prep_) {
        const Samples input = mono;
        prep_(input.data(), static_cast<int>(input.size()), format.sampleRate, mono.data());
    }
    if (!switches.microphone) {
        std::ranges::fill(mono, 0);
    }
    captureLevel_ = soundLevel(mono);
    if (switches.loopback) {
        loopback_.write(mono, format);
    }
    if (switches.record) {
        toRecord_.write(mono, format);
    }
    Samples published = voiceToSend_.convert(mono, format);
    if (switches.aux) {
        mixAux(published);
    }
    return published;
}

void AudioPaths::mixAux(Samples& published) {
    if (auxToPublish_.size() < published.size()) {
        const platform::AudioBlock sound = aux_.Pull();
        const Samples converted = auxToSend_.convert(sound.samples, sound.format);
        auxToPublish_.insert(auxToPublish_.end(), converted.begin(), converted.end());
        if (!switches.auxMutedLocally) {
            auxToPlay_.write(sound.samples, sound.format);
        }
    }
    mixInto(published, takeFront(auxToPublish_, published.size()));
}

void AudioPaths::Render(SampleView channels, std::span<std::int16_t> speaker) {
    mixInto(speaker, channels, switches.playVolume);
    mixInto(speaker, auxToPlay_.read());
    record(speaker);
    mixInto(speaker, loopback_.read(), switches.loopbackVolume);
    if (!switches.speaker) {
        std::ranges::fill(speaker, 0);
    }
    speech_.BufferFarEnd(playedToFarEnd_.convert(speaker, playoutFormat));
}

void AudioPaths::record(SampleView played) {
    const Samples captured = toRecord_.read();
    if (!switches.record) {
        return;
    }
    Samples sum(played.begin(), played.end());
    mixInto(sum, captured);
    recorder_.Call(&AudioRecordCallback::OnAudioRecordCallback,
                   reinterpret_cast<const std::uint8_t*>(sum.data()),
                   static_cast<int>(sum.size() * sizeof(std::int16_t)), playoutFormat.sampleRate,
                   playoutFormat.channels, 16);
}

}  // namespace AVE
