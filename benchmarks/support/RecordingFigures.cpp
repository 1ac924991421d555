#include "benchmarks/support/RecordingFigures.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// With reordered pictures the first packet in the file need not be the first to show.
double firstSeconds(const test::Recording::Track& track) {
    const auto earliest = std::ranges::min_element(track.packets, {}, &test::Recording::Packet::seconds);
    return earliest == track.packets.end() ? NAN : earliest->seconds;
}

double lastSeconds(const test::Recording::Track& track) {
    const auto latest = std::ranges::max_element(track.packets, {}, &test::Recording::Packet::seconds);
    return latest == track.packets.end() ? NAN : latest->seconds;
}

}  // namespace

double largestWindowBytes(const test::Recording::Track& track, double windowSeconds) {
    // Packets may come out of presentation order (reordered pictures), so sort their times first.
    std::vector<test::Recording::Packet> packets = track.packets;
    std::ranges::sort(packets, {}, &test::Recording::Packet::seconds);
    double largest = 0;
    double inWindow = 0;
    std::size_t first = 0;
    for (const test::Recording::Packet& packet : packets) {
        inWindow += packet.bytes;
        while (packet.seconds - packets[first].seconds >= windowSeconds) {
            inWindow -= packets[first++].bytes;
        }
        largest = std::max(largest, inWindow);
    }
    return largest;
}

double firstPictureAfterSoundMs(const test::Recording::Track& video, const test::Recording::Track& audio) {
    // A player shows nothing before a key frame.
    test::Recording::Track keyFrames = video;
    std::erase_if(keyFrames.packets,
                  [](const test::Recording::Packet& packet) { return !packet.isKeyFrame; });
    return (firstSeconds(keyFrames) - firstSeconds(audio)) * 1000;
}

double worseFirstPictureMs(double firstMs, double secondMs) {
    return std::isnan(firstMs) || std::abs(firstMs) >= std::abs(secondMs) ? firstMs : secondMs;
}

double picturesPerSecond(const test::Recording::Track& video, const test::Recording::Track& audio) {
    const double start = std::fmin(firstSeconds(video), firstSeconds(audio));
    // The last picture is shown for a picture's time too: without it, ten seconds of 24 pictures a second
    // would read 24.1.
    const double count = static_cast<double>(video.packets.size());
    const double pictureSeconds = count > 1 ? (lastSeconds(video) - firstSeconds(video)) / (count - 1) : 0;
    const double end = std::fmax(lastSeconds(video) + pictureSeconds, lastSeconds(audio));
    return end > start ? count / (end - start) : 0;
}

}  // namespace bench
