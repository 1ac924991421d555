#include "tests/tours/Tour.h"

#include <iostream>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/tours/TourSecrets.h"

namespace test {

std::map<std::string, Tour::Script>& Tour::scripts() {
    static std::map<std::string, Script> all;
    return all;
}

bool Tour::add(const std::string& name, void (*script)(Tour& tour)) {
    return scripts()
        .emplace(name,
                 [script](Tour& tour) {
                     script(tour);
                     tour.expectNoSecretsLeft();
                 })
        .second;
}

Tour::Tour(const TourFolder& outFolder, std::chrono::seconds length)
    : folder(outFolder),
      liveLength(length),
      world({.folder = scratchFolder(), .journalFile = folder.journal()}) {
    platform::settings().overlayText(world.settingsOverlay().dump(), "the stand-ins");
}

Tour::~Tour() {
    app_.reset();
    keepRecording();
}

void Tour::launch() {
    app_.emplace().applicationDidFinishLaunching();
}

void Tour::step(const std::string& name) {
    const std::filesystem::path file = folder.picture(++steps_, name);
    saveScreenshot(file);
    std::cout << file.stem().string() << std::endl;
}

void Tour::expect(bool holds, const std::string& what) const {
    if (!holds) {
        throw std::runtime_error("Expected: " + what);
    }
}

void Tour::await(const std::string& what, const std::function<bool()>& holds) const {
    expect(waitUntil(holds), what);
}

void Tour::awaitText(const QString& text) const {
    expect(waitForText(text), "the text \"" + text.toStdString() + '"');
}

standins::HttpRequest Tour::awaitRequest(const std::string& path, std::size_t count) {
    const standins::HttpServer& server = world.api.server();
    await("a request to " + path, [&] { return server.requests(path).size() >= count; });
    return server.requests(path)[count - 1];
}

Recording Tour::awaitRecording() const {
    await("a recording", [&] {
        return world.ingest.publishes().size() > keptPublish_.value_or(0) && !lastRecording().empty();
    });
    Recording recording(lastRecording());
    // Sound that a busy machine delivers in a burst shares a time stamp, which only ffmpeg's output minds.
    for (const QString& complaint :
         QString::fromStdString(recording.decodeErrors()).split('\n', Qt::SkipEmptyParts)) {
        expect(complaint.contains("dts to muxer") || complaint.contains("Last message repeated"),
               "a recording that decodes without: " + complaint.toStdString());
    }
    return recording;
}

void Tour::expectNoSecretsLeft() {
    app_.reset();
    const auto defaults = platform::readFile(platform::folders::installation() / "config" / "defaults.json");

    std::vector<std::filesystem::path> files{folder.console()};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.home())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::string findings;
    for (const std::string& finding :
         findSecrets(secretsOf(world, nlohmann::json::parse(defaults.value_or("{}"))), files,
                     platform::settings().text("framework.logKey"))) {
        findings += "\n  " + finding;
    }
    expect(findings.empty(), "no secret in the clear, yet:" + findings);
}

std::filesystem::path Tour::lastRecording() const {
    const std::vector<standins::Publish> publishes = world.ingest.publishes();
    return keptPublish_ ? publishes.at(*keptPublish_).recording : publishes.back().recording;
}

void Tour::keepRecording() const {
    if (world.ingest.publishes().size() > keptPublish_.value_or(0) &&
        waitUntil([&] { return !lastRecording().empty(); })) {
        std::error_code ignored;
        std::filesystem::copy_file(lastRecording(), folder.recording(), ignored);
    }
}

}  // namespace test
