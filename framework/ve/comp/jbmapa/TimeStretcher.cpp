/*
 * Turns each frame into a shorter or longer one by choosing a jump, having it approved and
 * cross-fading across it. The search proposes a jump, the quality gate admits or refuses it, and
 * IsWorthwhile checks it against the caller's limit and the running total of samples added. The
 * output then goes into the history, from which the next frame takes its past, so frames must be
 * processed in play-out order. At normal scale, or with less than one frame of history, the frame
 * is copied.
 */
#include "framework/ve/comp/jbmapa/TimeStretcher.h"

#include "framework/ve/comp/common/Numeric.h"

namespace AVE::apa {
namespace {

constexpr int framesPerSecond = 50;
constexpr int highestPitchHz = 400;
constexpr int searchesPerSecond = 80;
// Higher than the 4 that SpliceSearch::Quality can reach. The gate can still refuse it: a target
// of 3.1 raised by 20 steps of 0.2 is 7.1.
constexpr float silenceQuality = 5;
constexpr int maxCountedSamples = (1 << 23) - 1;
constexpr int maxCountedFrames = 1637;

}  // namespace

// Dividing before multiplying by the channels keeps every length a whole number of sample
// instants. Mono at 48000 Hz gives a frame of 960, a shortest pitch period of 120, a search length
// of 600 and a segment of 480.
TimeStretcher::TimeStretcher(int rateHz, int channels)
    : frameLength_(rateHz / framesPerSecond * channels),
      minPitch_(rateHz / highestPitchHz * channels),
      searchLength_(rateHz / searchesPerSecond * channels),
      search_{.channels = channels, .segmentLength = frameLength(rateHz) * channels} {
    const int fadeLength = frameLength(rateHz);
    for (int i = 0; i < fadeLength; ++i) {
        fadeIn_[i] = static_cast<float>(hannWindow(i, 2 * fadeLength));
    }
}

void TimeStretcher::SetScale(int percent) {
    // Setting the same scale again keeps the totals, so a caller may do so before every frame.
    if (percent != scale_) {
        scale_ = percent;
        addedSamples_ = 0;
        frames_ = 0;
    }
}

void TimeStretcher::SetSubsampling(int waveform, int correlation) {
    search_.waveformSubsampling = waveform;
    search_.correlationSubsampling = correlation;
}

std::optional<int> TimeStretcher::Process(Samples frame, int maxChange, int16_t* out) {
    int jump = 0;
    // The history test also guards the buffer below: a frame that passes it is no longer than the
    // history's capacity, so two of them fit.
    if (scale_ == normalScale || historyLength_ < frameLength_) {
        std::ranges::copy(frame, out);
    } else {
        std::array<int16_t, 2 * historyCapacity> buffer;
        std::ranges::copy(
            frame, std::copy_n(&history_[historyLength_ - frameLength_], frameLength_, buffer.begin()));
        const Samples lastTwoFrames = std::span{buffer}.first(2 * frame.size());

        jump = scale_ < normalScale ? ShorteningJump(frame, maxChange) : LengtheningJump(lastTwoFrames);
        if (!IsWorthwhile(jump, maxChange)) {
            jump = 0;
        }
        Splice(lastTwoFrames, jump, out);
    }
    // A positive jump shortens: 300 leaves 660 of 960 samples, while -720 gives 1680, or 1.75
    // frames.
    const int length = frameLength_ - jump;
    if (!Remember({out, out + length})) {
        return std::nullopt;
    }
    CountFrame(-jump);
    return length;
}

int TimeStretcher::ShorteningJump(Samples frame, int maxChange) {
    // A whole segment must still follow the jump inside the frame. At 48000 Hz mono this lowers
    // the end from 720 to 480.
    const int end = std::min(minPitch_ + searchLength_, frameLength_ - search_.segmentLength);
    if (search_.isSilence(frame)) {
        // In silence any position will do, so the longest allowed jump is taken, rounded down to
        // whole sample instants: a `maxChange` of 101 in stereo becomes 100.
        const int longest = maxChange != 0 && end > maxChange + 1 ? maxChange : end - 1;
        return gate_.Admit(silenceQuality) ? longest - longest % search_.channels : 0;
    }
    const int jump =
        search_.find_synch(frame, {.origin = 0, .start = minPitch_, .end = end, .laterWinsTies = true});
    return gate_.Admit(search_.Quality(frame, jump)) ? jump : 0;
}

// A frame has two segments at every rate, so one jump back into the previous output is all that fits.
int TimeStretcher::LengtheningJump(Samples lastTwoFrames) {
    const int start = -(searchLength_ + minPitch_);
    if (search_.isSilence(lastTwoFrames)) {
        return gate_.Admit(silenceQuality) ? start + search_.channels : 0;
    }
    const int jump = search_.find_synch(
        lastTwoFrames, {.origin = frameLength_, .start = start, .end = -minPitch_, .laterWinsTies = false});
    return gate_.Admit(search_.Quality(lastTwoFrames, -jump)) ? jump : 0;
}

bool TimeStretcher::IsWorthwhile(int jump, int maxChange) const {
    if (maxChange != 0 && std::abs(jump) > maxChange) {
        return false;
    }
    const double addedByNow = frameLength_ * (scale_ - normalScale) / 100.0 * (frames_ + 1);
    // The length this frame needs for the total to match the scale. At 80 percent with frames of
    // 960, two jumps of 300 leave the total at -600 where -576 is due after the third frame. The
    // target is then 984, a copy is closer than 660, and the jump is dropped.
    const int target = frameLength_ + static_cast<int>(std::lround(addedByNow)) - addedSamples_;
    const bool copyIsCloser = std::abs(target - frameLength_) < std::abs(target - (frameLength_ - jump));
    return std::abs(target) <= frameLength_ || !copyIsCloser;
}

void TimeStretcher::Splice(Samples lastTwoFrames, int jump, int16_t* out) const {
    const Samples from = lastTwoFrames.subspan(frameLength_);
    const Samples to = lastTwoFrames.subspan(frameLength_ + jump);
    std::ranges::copy(to, out);
    if (jump == 0) {
        return;
    }
    for (int i = 0; i < search_.segmentLength; ++i) {
        // All channels of one instant share a weight. It starts at 0, so the output begins with
        // the frame's own first sample and joins the previous output without a step.
        const float fadeIn = fadeIn_[i / search_.channels];
        out[i] = saturate<int16_t>(std::lround(from[i] * (1 - fadeIn) + to[i] * fadeIn));
    }
}

bool TimeStretcher::Remember(Samples output) {
    const auto length = static_cast<int>(output.size());
    if (historyLength_ + length > historyCapacity) {
        // Keeps just enough for the history to hold one frame once the output is appended: 300 old
        // samples for an output of 660 and a frame of 960.
        const int kept = std::max(frameLength_ - length, 0);
        std::shift_left(history_.begin(), history_.begin() + historyLength_, historyLength_ - kept);
        historyLength_ = kept;
    }
    if (historyLength_ + length > historyCapacity) {
        return false;
    }
    std::ranges::copy(output, history_.begin() + historyLength_);
    historyLength_ += length;
    return true;
}

void TimeStretcher::CountFrame(int change) {
    if (std::abs(addedSamples_) < maxCountedSamples - change && frames_ < maxCountedFrames) {
        addedSamples_ += change;
        ++frames_;
    } else {
        // Quartering both totals keeps their ratio, roughly, while bounding them and letting old
        // frames count for less.
        addedSamples_ >>= 2;
        frames_ >>= 2;
    }
}

}  // namespace AVE::apa
