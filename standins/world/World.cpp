#include "standins/world/World.h"

namespace standins {
namespace {

// Zero stays zero instead of becoming 1 or 2, so that every server asks for a free port. A first
// port of 8000 gives the API 8000, the ingest 8001 and the chat 8002.
int portAt(const World::Options& options, int offset) {
    return options.firstPort == 0 ? 0 : options.firstPort + offset;
}

std::string applicationOf(const std::string& ingestHost) {
    return ingestHost + "/kxlive";
}

std::string streamUrl(const RtmpServer& ingest, const char* flags) {
    return ingest.url(applicationOf(PushDispatchers::dlIngestHost)) + '/' + demo::videoId + flags;
}

}  // namespace

// The members are built in the order of their declaration, whatever the order here. The journal
// comes first there because the others are given its address.
World::World(const Options& options)
    : journal(options.journalFile),
      authority(options.folder),
      api(authority, &journal, portAt(options, 0)),
      ingest({.folder = options.folder / "ingest",
              .applications = {applicationOf(PushDispatchers::dlIngestHost),
                               applicationOf(PushDispatchers::yfIngestHost)},
              .port = portAt(options, 1),
              .name = "ingest",
              .journal = &journal}),
      chat(api, &journal, portAt(options, 2)),
      dispatchers(&journal),
      logCollector(&journal),
      updateService(&journal),
      service({.tls = &authority, .journal = &journal}),
      rooms(service, {.journal = &journal}),
      media({.folder = options.folder / "media", .name = "media", .journal = &journal}),
      streams(service, media, {}),
      linkMic(chat, {std::to_string(FrameworkService::sampleAppId), FrameworkService::sampleAppSign()}) {
    // Asked of the server rather than computed from the options, which hold 0 when a free port was
    // taken.
    dispatchers.setEdges({"127.0.0.1:" + std::to_string(ingest.port())});
}

nlohmann::json World::settingsOverlay() const {
    nlohmann::json settings = {{"location",
                                {{"known", true},
                                 {"latitude", 24.4406},
                                 {"longitude", 118.1012},
                                 {"country", "中国"},
                                 {"province", "福建省"},
                                 {"city", "厦门市"},
                                 {"district", "思明区"},
                                 {"street", "环岛南路"}}}};
    for (const auto& part :
         {api.settingsOverlay(), chat.settingsOverlay(), dispatchers.settingsOverlay(),
          logCollector.settingsOverlay(), updateService.settingsOverlay(), service.settingsOverlay()}) {
        // Objects merge key by key, so two parts may add to the same section; where both set the
        // same value, the later part wins.
        settings.merge_patch(part);
    }
    return settings;
}

std::string World::cameraWatchUrl() const {
    return streamUrl(ingest, "&emlogo=1&tool=1");
}

std::string World::screenWatchUrl() const {
    return streamUrl(ingest, "&emlogo=0");
}

}  // namespace standins
