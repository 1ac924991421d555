// The stream service: it signs publishers in and out, lists each channel's streams, frees names and mixes.
//
// Its methods may be called from any thread.
#pragma once

#include <memory>

#include "standins/media/RtmpServer.h"
#include "standins/service/FrameworkService.h"
#include "standins/stream/Mixer.h"

namespace standins {

class StreamService {
public:
    /// The "code" of a refusal.
    enum Code {
        unknownLive = 121,
        unknownStream = 141,
        unknownMixInput = 150,
        badMixInput = 153,
        badMixOutput = 154
    };

    struct Options {
        std::string application = "live";
        /// Where clients are sent to publish and to play; the media server itself if empty.
        std::string rtmpUrl;
        /// Where they are sent to play FLV over HTTP; nowhere if empty.
        std::string flvUrl;
        /// The addresses of the "ultra source" lines.
        std::vector<std::string> publishIps = {"127.0.0.1"};
        int heartbeatSeconds = 10;
    };

    StreamService(FrameworkService& service, RtmpServer& media, Options options);

    /// Lists a stream that somebody publishes to the media server without signing in.
    void announce(const std::string& channel, const std::string& user, const std::string& stream);
    /// Takes such a stream off the channel's list again.
    void withdraw(const std::string& channel, const std::string& stream);
    /// The names that "/hb/get" lists for the channel now.
    std::vector<std::string> listed(const std::string& channel) const;

private:
    using json = nlohmann::json;

    struct Channel {
        int liveId = 0;
        int listVersion = 0;
        std::map<std::string, json> streams;  ///< The "play" records, by name.
    };

    json signIn(const json& request);
    json signOut(const json& request);
    json heartbeat(const json& request);
    json listStreams(const json& request);
    json startMix(const json& request);
    json stopMix(const json& request);
    json freeName(const json& request);

    Channel& list(const std::string& channel, const std::string& user, const std::string& stream);
    json playRecord(const std::string& user, const std::string& stream) const;
    json channelData(const json& request, const Channel& channel) const;
    bool isListed(const std::string& stream) const;
    /// Where the mixer publishes a stream, and where it plays one: the media server itself, which gives a
    /// player that comes before the publisher the stream from its first key frame on.
    std::string directUrl(const std::string& stream) const;
    std::string mixTarget(const json& output) const;

    RtmpServer& media_;
    Options options_;
    mutable std::mutex mutex_;
    int lastLiveId_ = 0;
    std::map<std::string, Channel> channels_;
    /// By stream name: each listed stream is played from when it is listed, for the mixes that may show it.
    std::map<std::string, std::shared_ptr<MixInput>> inputs_;
    std::map<std::string, std::unique_ptr<Mixer>> mixers_;  ///< By target address.
    std::vector<FrameworkService::Registration> paths_;     // Last, so that its handlers end first.
};

}  // namespace standins
