// Both sound paths in simulated time, with a room between the speaker and the microphone.

#include <cstring>

#include <gtest/gtest.h>

#include "framework/ve/engine/audio/AudioPaths.h"
#include "tests/support/audio/Measures.h"
#include "tests/support/audio/Signals.h"
#include "tests/support/audio/Speech.h"
#include "tests/support/media/Sounds.h"

namespace AVE {
namespace {

namespace audio = test::audio;

constexpr int rateHz = speechFormat.sampleRate;

struct Call {
    explicit Call(AudioPrepFunction prep = {}) : paths(std::move(prep)) { paths.ResetSpeechProcessing(); }

    /// With `echo`, the microphone also hears the speaker, 6 dB lower and 100 ms later.
    void run(SampleView local, SampleView remote, bool echo = false) {
        constexpr std::size_t block = blockSamples(speechFormat);
        SoundConverter toChannel(playoutFormat);
        SoundConverter toRoom(speechFormat);
        // Five blocks of silence are the 100 ms of delay. Each round adds the speaker's block at
        // the back before it takes one from the front, so what is heard was played five blocks
        // ago.
        std::deque<std::int16_t> room(5 * block);
        for (std::size_t at = 0; at + block <= local.size(); at += block) {
            Samples speaker(blockSamples(playoutFormat));
            paths.Render(toChannel.convert(remote.subspan(at, block), speechFormat), speaker);
            played.insert(played.end(), speaker.begin(), speaker.end());
            std::ranges::copy(toRoom.convert(speaker, playoutFormat), std::back_inserter(room));

            Samples microphone(local.begin() + at, local.begin() + at + block);
            // The room's block is taken even without echo, at volume 0, so that the queue does not
            // grow and the delay stays the same.
            mixInto(microphone, takeFront(room, block), echo ? fullVolume / 2 : 0);
            std::ranges::copy(paths.FromMicrophone(microphone), std::back_inserter(published));
        }
    }

    double publishedDb(double seconds) const {
        return audio::levelDb(audio::lastSeconds(published, sendFormat.sampleRate, seconds));
    }

    AudioPaths paths;
    // Both lists grow over successive runs of one call, so a test that runs twice has to look at
    // the end to see the later run alone.
    Samples played;
    Samples published;
};

struct Music : AuxCallback {
    void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels, int&) override {
        const Samples block = audio::tone(32000, 0.02, 500, -20);
        // Keeps the size the caller offered and answers with the bytes written: 0.02 s at 32 kHz
        // is 640 samples, or 1280 bytes. The copy below relies on the new `length`.
        lengthAsked = std::exchange(length, static_cast<int>(block.size() * sizeof block[0]));
        std::memcpy(buffer, block.data(), length);
        sampleRate = reportedRate;
        channels = 1;
    }

    // Only the reported rate changes with this; the samples remain those of a 32 kHz tone.
    int reportedRate = 32000;
    int lengthAsked = 0;
};

struct Recorder : AudioRecordCallback {
    void OnAudioRecordCallback(const std::uint8_t* data, int length, int, int, int) override {
        // `length` counts bytes, two to a sample.
        std::copy_n(reinterpret_cast<const std::int16_t*>(data), length / 2, std::back_inserter(sound));
    }

    Samples sound;
};

TEST(AudioPaths, TheEchoOfACoHostIsNotPublished) {
    Call call;
    call.run(audio::silence(rateHz, 15), audio::speech(rateHz, 15, -22), true);
    // Speech at -22 dB, 6 dB lost in the room and at least 35 dB cancelled leave less than -63 dB.
    EXPECT_LT(call.publishedDb(5), -22 - 6 - 35);
}

TEST(AudioPaths, QuietSpeechIsRaisedToTheTargetLevel) {
    Call call;
    call.run(audio::speech(rateHz, 35, -36), audio::silence(rateHz, 35));
    EXPECT_NEAR(call.publishedDb(8), -25, 3);
}

TEST(AudioPaths, AuxiliarySoundIsPublishedAlsoWhileMutedLocallyAndAtTheMicrophone) {
    Call call;
    Music music;
    call.paths.SetAuxCallback(&music);
    call.paths.switches.aux = true;
    call.paths.switches.microphone = false;
    const Samples speech = audio::speech(rateHz, 1, -20);
    const Samples silence = audio::silence(rateHz, 1);
    call.run(speech, silence);
    EXPECT_EQ(music.lengthAsked, 1280);
    EXPECT_GT(test::toneShare(call.played, playoutFormat, 500), 0.9);

    call.paths.switches.auxMutedLocally = true;
    call.run(speech, silence);
    // `played` still holds the first run's music, so only the last second tells whether the mute
    // works. `published` should carry the tone in both runs and is measured whole.
    EXPECT_EQ(soundLevel(audio::lastSeconds(call.played, playoutFormat.sampleRate, 1)), 0);
    EXPECT_GT(test::toneShare(call.published, sendFormat, 500), 0.9);

    // A block of 1280 bytes no longer fits the rate it claims, and nothing of it may be published.
    music.reportedRate = 8000;
    call.run(speech, silence);
    EXPECT_LT(call.publishedDb(0.5), -100);
}

TEST(AudioPaths, TheHooksSoundIsPublishedLoopedBackAndRecordedWithThePlayedSound) {
    Call call([](const std::int16_t*, int count, int rate, std::int16_t* output) {
        std::copy_n(audio::tone(rate, 0.02, 500, -20).begin(), count, output);
    });
    Recorder recorder;
    call.paths.SetRecordCallback(&recorder);
    call.paths.switches.record = true;
    call.paths.switches.loopback = true;
    call.paths.switches.playVolume = 50;
    call.paths.switches.loopbackVolume = 25;
    call.run(audio::silence(rateHz, 2), audio::tone(rateHz, 2, 1000, -20));

    EXPECT_GT(test::toneShare(call.published, sendFormat, 500), 0.95);
    EXPECT_NEAR(call.paths.captureLevel(), 14, 1);
    // Two equally loud tones at volumes 25 and 50 have powers of 1 to 4, so the looped-back one
    // holds 1/5 of the sum.
    EXPECT_NEAR(test::toneShare(call.played, playoutFormat, 500), 0.2, 0.05);
    // Here the hook's tone counts in full against the remote one at half amplitude: 1 / (1 + 0.25)
    // = 0.8. Adding the loopback as well would give about 0.86 and fail.
    EXPECT_NEAR(test::toneShare(recorder.sound, playoutFormat, 500), 0.8, 0.05);
}

}  // namespace
}  // namespace AVE
