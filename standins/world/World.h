// All the stand-ins, wired to each other: everything that the app needs around it. One thread at a time;
// the members say for themselves.
#pragma once

#include "standins/api/LogCollector.h"
#include "standins/api/PlatformApi.h"
#include "standins/api/PushDispatchers.h"
#include "standins/api/UpdateService.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/Journal.h"
#include "standins/chat/ChatAudience.h"
#include "standins/chat/ChatServer.h"
#include "standins/media/RtmpServer.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "standins/world/LinkMicViewer.h"

namespace standins {

class World {
public:
    struct Options {
        std::filesystem::path folder;  ///< For the certificates and the recordings; it must exist.
        std::filesystem::path journalFile = folder / "requests.jsonl";
        /// The API's port, followed by the ingest's and the chat's. With 0, and for the rest, free ones.
        int firstPort = 0;
    };

    /// All listen when it returns; throws StandinError if one cannot.
    explicit World(const Options& options);

    /// The settings that point the app here, and give the demo host a place on the map.
    nlohmann::json settingsOverlay() const;
    /// Where the demo host's lives can be played.
    std::string cameraWatchUrl() const;
    std::string screenWatchUrl() const;

    /// From now on, viewers keep the demo host's room busy.
    void startAudience() { audience_.emplace(chat, api); }
    void stopAudience() { audience_.reset(); }
    /// From now on, a viewer applies whenever the demo host opens link-mic.
    void startLinkMicViewer(LinkMicViewer::Options options = {}) {
        linkMicViewer_.emplace(linkMic, rooms, streams, media, std::move(options));
    }
    /// Null unless it has been started.
    const LinkMicViewer* linkMicViewer() const { return linkMicViewer_ ? &*linkMicViewer_ : nullptr; }

    Journal journal;
    CertificateAuthority authority;
    PlatformApi api;
    RtmpServer ingest;
    ChatServer chat;
    PushDispatchers dispatchers;
    LogCollector logCollector;
    UpdateService updateService;

    // What the framework talks to.
    FrameworkService service;
    RoomService rooms;
    RtmpServer media;
    StreamService streams;
    LinkMic linkMic;

private:
    std::optional<ChatAudience> audience_;
    std::optional<LinkMicViewer> linkMicViewer_;
};

}  // namespace standins
