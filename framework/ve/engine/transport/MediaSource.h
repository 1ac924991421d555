// One played connection or file and its thread, on which it calls its listener.
#pragma once

#include <string>
#include <thread>

#include "framework/ve/engine/transport/Link.h"
#include "framework/ve/engine/transport/MediaUrl.h"
#include "framework/ve/engine/transport/Message.h"
#include "platform/media/SampleBuffer.h"

namespace AVE {

class MediaSource {
public:
    class Listener {
    public:
        virtual void OnPlaying() = 0;
        /// At most once, and never for a stop or after a redirect.
        virtual void OnBroken() = 0;
        virtual void OnRedirect(const std::string& url) = 0;
        virtual void OnStreamBegin() = 0;
        virtual void OnStreamEnd() = 0;
        virtual void OnTag(const Message& tag) = 0;
        virtual void OnSound(const platform::AudioBlock& sound, std::uint32_t timeMs) = 0;

    protected:
        ~Listener() = default;
    };

    /// What each kind of source works with.
    struct Job {
        MediaUrl url;
        std::string ip;
        LinkTimeouts timeouts;
        Link& link;
        Listener& listener;
    };

    MediaSource(MediaUrl url, std::string ip, Listener& listener, LinkTimeouts timeouts = {});
    /// Stops at once, whatever the source is waiting for.
    ~MediaSource();

private:
    Link link_;
    std::thread thread_;
};

// Each runs until its stream ends or its link is interrupted, and returns whether that end was in order.
bool playRtmp(const MediaSource::Job& job);
bool playHttpFlv(const MediaSource::Job& job);
bool playFile(const MediaSource::Job& job);

}  // namespace AVE
