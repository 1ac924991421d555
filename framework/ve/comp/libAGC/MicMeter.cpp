/*
 * Reduces each frame to its envelope and five energies, and queues the result until Pop.
 */
#include "framework/ve/comp/libAGC/MicMeter.h"

namespace AVE::agc {
namespace {

constexpr int pieceShift = 4;
constexpr size_t pieceLength = 1 << pieceShift;

}  // namespace

void MicMeter::Add(Frame frame) {
    // A third frame without a Pop replaces the second; the oldest stays in front.
    Measurement& measurement = queue_[queued_ > 0 ? 1 : 0];
    queued_ = std::min(queued_ + 1, 2);
    measurement = {.envelope = envelopeOf(frame)};

    // 16 kHz is measured on its lower half, 32 kHz on the full band.
    std::array<int16_t, frameLength(8000)> narrowband;
    if (frame.size() == 2 * narrowband.size()) {
        frame = decimator_.Process(frame, narrowband);
    }
    // 80 samples make five pieces, one for each energy; 320 make twenty, four for each.
    const size_t pieces = frame.size() / pieceLength;
    const auto piecesPerEnergy = static_cast<int>(pieces / measurement.energies.size());
    for (size_t i = 0; i < pieces; ++i) {
        const int64_t meanSquare = scaledEnergy(frame.subspan(i * pieceLength, pieceLength), pieceShift);
        measurement.energies[i / piecesPerEnergy] += static_cast<int32_t>(meanSquare / piecesPerEnergy);
    }
}

void MicMeter::Pop() {
    // A single measurement is left in place, so that Front can repeat it.
    if (queued_ == 2) {
        queue_[0] = queue_[1];
    }
    queued_ = std::max(queued_ - 1, 0);
}

}  // namespace AVE::agc
