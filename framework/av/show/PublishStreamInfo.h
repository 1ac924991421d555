// The live show's record of its one publish attempt, and the lines (servers) that it moves through.
// Lives on "mt".
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/av/net/DNS.h"
#include "framework/av/stream/KeluLiveStream.h"

namespace KELU::AV {

using HostResolver = std::function<std::vector<IPInfo>(const std::string& url)>;

/// What each reset forgets.
struct PublishAttempt {
    std::string title;
    std::string streamID;
    int publishFlag = 0;
    PublishState state = PublishState::ended;
    KeluLivePublishInfo publishInfo;
    bool beganOnce = false;
    std::uint32_t dieCount = 0;  ///< Quality reports in a row without any media.

    std::vector<IPInfo> lines;
    std::size_t nextLine = 0;
    std::string currentUltraIP;  ///< Empty unless the current line is an ultra source.

    std::uint32_t publishSeq = 0;        ///< Of its statistics task, its queries and its delayed work.
    std::uint32_t publishEngineCtx = 0;  ///< Of its latest connection.

    // The statistics task that gathers its quality reports, a minute at a time.
    std::uint32_t statTaskSeq = 0;
    std::int64_t statStartTime = 0;

    bool mixPending = false;  ///< The first success starts the mix.
    bool waitingMix = false;
    /// The layout to send once the mix request that is out has its answer: two requests on their way at once
    /// may reach the service in either order, and the older one would then stay.
    std::optional<std::vector<MixStreamConfig>> queuedMix;
};

struct PublishStreamInfo : PublishAttempt {
    void Reset() { static_cast<PublishAttempt&>(*this) = {}; }

    void SetPublishInfo(const KeluLivePublishInfo& info);
    /// Builds the lines anew. `newIPs`, unless empty, replace the grant's ultra sources.
    void UpdateUltraSrc(const std::vector<std::string>& newIPs = {});

    // Both are empty when there is no such line.
    IPInfo GetNextPublishIP();
    IPInfo GetCurrentPublishIP() const;

    HostResolver resolver;
    std::string streamStatID;
    std::uint32_t statCount = 0;
    std::string mixStreamID;
    int mixWidth = 0;
    int mixHeight = 0;
    std::uint32_t failCount = 0;  ///< Failed connections since the stream was last up.
    bool wrapAllowed = false;     ///< Each success earns one more pass over the lines.
};

}  // namespace KELU::AV
