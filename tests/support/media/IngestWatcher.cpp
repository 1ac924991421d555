/*
 * Plays a live stream over and over on its own thread and keeps the arrival time of each video
 * message. Play starts and sequence headers are stored with an index into that one list of times,
 * which lets the queries find the picture that followed them. One mutex guards the three lists;
 * the thread appends, and the queries read under the lock or from a copy.
 */
#include "tests/support/media/IngestWatcher.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <librtmp/log.h>
#include <librtmp/rtmp.h>

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr int readTimeoutSeconds = 1;
constexpr auto retryPause = 20ms;
constexpr std::uint8_t videoPacket = 9;

/// An FLV video tag of H.264 whose body is its decoder's configuration rather than a picture.
bool isSequenceHeader(const RTMPPacket& packet) {
    // The low four bits of the first byte name the codec and the high four the frame type, so 0x17
    // and 0x27 both count as H.264. The size is checked first because two bytes are read.
    constexpr std::uint8_t codecMask = 0x0F;
    constexpr std::uint8_t avc = 7;
    return packet.m_nBodySize >= 2 && (packet.m_body[0] & codecMask) == avc && packet.m_body[1] == 0;
}

struct RtmpDeleter {
    void operator()(RTMP* rtmp) const {
        RTMP_Close(rtmp);
        RTMP_Free(rtmp);
    }
};

}  // namespace

IngestWatcher::IngestWatcher(std::string url)
    : url_(std::move(url)), thread_([this](const std::stop_token& stop) { watch(stop); }) {}

// The thread is the last member, so it starts after the others exist and is stopped and joined
// before they go. A read under way can delay this by about its time-out.
IngestWatcher::~IngestWatcher() = default;

void IngestWatcher::watch(const std::stop_token& stop) {
    RTMP_LogSetLevel(RTMP_LOGCRIT);
    while (!stop.stop_requested()) {
        playOnce(stop);
        std::this_thread::sleep_for(retryPause);
    }
}

void IngestWatcher::playOnce(const std::stop_token& stop) {
    const std::unique_ptr<RTMP, RtmpDeleter> rtmp(RTMP_Alloc());
    RTMP_Init(rtmp.get());
    // librtmp parses the URL in place, so each play gets a writable copy and url_ stays whole for
    // the next.
    std::string url = url_ + " live=1";
    rtmp->Link.timeout = readTimeoutSeconds;
    if (!RTMP_SetupURL(rtmp.get(), url.data()) || !RTMP_Connect(rtmp.get(), nullptr) ||
        !RTMP_ConnectStream(rtmp.get(), 0)) {
        return;
    }
    ++plays_;
    {
        const std::lock_guard lock(mutex_);
        // The size is the index that this play's first picture will get: after 40 pictures, 40.
        playStarts_.emplace_back(Clock::now(), pictures_.size());
    }
    RTMPPacket packet{};
    while (!stop.stop_requested() && RTMP_IsConnected(rtmp.get())) {
        // A read that times out may have left a message half read: the play starts again.
        if (!RTMP_ReadPacket(rtmp.get(), &packet)) {
            break;
        }
        // A message may arrive in several chunks; it is used only once its whole body is there.
        if (!RTMPPacket_IsReady(&packet)) {
            continue;
        }
        if (packet.m_packetType == videoPacket && packet.m_nBodySize > 0) {
            const std::lock_guard lock(mutex_);
            if (isSequenceHeader(packet)) {
                // Noted before the header's own entry is added: with 40 entries it stores 40, the
                // header becomes entry 40, and the first real picture is entry 41.
                headers_.emplace_back(Clock::now(), pictures_.size());
            }
            pictures_.push_back(Clock::now());
        } else {
            // The library has to see the other messages to answer the server, for example its
            // pings.
            RTMP_ClientPacket(rtmp.get(), &packet);
        }
        RTMPPacket_Free(&packet);
    }
    RTMPPacket_Free(&packet);
}

std::vector<IngestWatcher::Clock::time_point> IngestWatcher::pictures() const {
    const std::lock_guard lock(mutex_);
    return pictures_;
}

// Both ends count as edges of a gap. With pictures at 30 and 80 ms between 0 and 100 ms, the gaps
// are 30, 50 and 20, so the result is 50.
std::chrono::milliseconds IngestWatcher::longestGap(Clock::time_point from, Clock::time_point until) const {
    Clock::time_point previous = from;
    Clock::duration longest{};
    for (const Clock::time_point picture : pictures()) {
        if (picture <= from) {
            continue;
        }
        if (picture >= until) {
            break;
        }
        longest = std::max(longest, picture - previous);
        previous = picture;
    }
    longest = std::max(longest, until - previous);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

std::chrono::milliseconds IngestWatcher::frozenFor(Clock::time_point from, Clock::time_point until,
                                                   std::chrono::milliseconds longerThan) const {
    Clock::time_point previous = from;
    Clock::duration frozen{};
    // A gap over the limit counts in full, not just its excess: gaps of 30, 50 and 20 ms with a
    // limit of 25 give 80.
    const auto add = [&](Clock::duration gap) { frozen += gap > longerThan ? gap : Clock::duration{}; };
    for (const Clock::time_point picture : pictures()) {
        if (picture <= from) {
            continue;
        }
        if (picture >= until) {
            break;
        }
        // The exchange yields the old time for the subtraction and moves `previous` on in the same
        // step.
        add(picture - std::exchange(previous, picture));
    }
    add(until - previous);
    return std::chrono::duration_cast<std::chrono::milliseconds>(frozen);
}

std::optional<IngestWatcher::Clock::time_point> IngestWatcher::firstPictureAfter(
    Clock::time_point moment) const {
    const std::vector<Clock::time_point> all = pictures();
    // The search needs ascending times, which a steady clock read by a single thread gives. A
    // picture at exactly `moment` is not after it.
    const auto found = std::ranges::upper_bound(all, moment);
    return found == all.end() ? std::nullopt : std::optional(*found);
}

std::optional<IngestWatcher::Clock::time_point> IngestWatcher::firstPictureOfAPlayAfter(
    Clock::time_point moment) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [began, firstPicture] : playStarts_) {
        // A play that brought no picture has the same index as the next play, so the answer is
        // then the next one's first picture.
        if (began > moment && firstPicture < pictures_.size()) {
            return pictures_[firstPicture];
        }
    }
    return std::nullopt;
}

std::optional<IngestWatcher::Clock::time_point> IngestWatcher::firstPictureOfAPublishAfter(
    Clock::time_point moment) const {
    const std::lock_guard lock(mutex_);
    // The header itself was noted as a picture too; the picture proper follows it.
    for (const auto& [came, header] : headers_) {
        if (came > moment && header + 1 < pictures_.size()) {
            return pictures_[header + 1];
        }
    }
    return std::nullopt;
}

}  // namespace test
