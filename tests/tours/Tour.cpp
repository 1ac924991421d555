#include "tests/tours/Tour.h"

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/tours/TourSecrets.h"

namespace test {

// A function-local static, so that registrations made while other files' static objects are
// initialised find the map built, whatever the order.
std::map<std::string, Tour::Script>& Tour::scripts() {
    static std::map<std::string, Script> all;
    return all;
}

// False if the name is already taken; emplace then keeps the script that was there first.
bool Tour::add(const std::string& name, void (*script)(Tour& tour)) {
    return scripts()
        .emplace(name,
                 [script](Tour& tour) {
                     script(tour);
                     tour.expectNoSecretsLeft();
                 })
        .second;
}

// The folder is held by reference and must outlive the tour. It is declared before world, whose
// initialiser already asks it for the journal's path.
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
    // Counts from 1: a first step "sign-in" is saved as 01-sign-in.png and announced as
    // "01-sign-in".
    const std::filesystem::path file = folder.picture(++steps_, name);
    saveScreenshot(file);
    folder.say(file.stem().string());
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

// The count starts at 1, so 2 waits for two requests and returns the one at index 1. It must not
// be 0.
standins::HttpRequest Tour::awaitRequest(const std::string& path, std::size_t count) {
    const standins::HttpServer& server = world.api.server();
    await("a request to " + path, [&] { return server.requests(path).size() >= count; });
    return server.requests(path)[count - 1];
}

Recording Tour::awaitRecording() const {
    await("a recording", [&] {
        // The count comes first because lastRecording needs the publish to exist. With none kept,
        // one publish is enough; with number 1 kept, there must be two.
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
    // The app quits and the output is flushed before any file is read, so that what it writes
    // while shutting down is searched too.
    app_.reset();
    folder.flushOutput();
    const auto defaults = platform::readFile(platform::folders::installation() / "config" / "defaults.json");
    const auto secrets = secretsOf(world, nlohmann::json::parse(defaults.value_or("{}")));

    std::vector<std::filesystem::path> files{folder.console(), folder.output()};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.home())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // The archives are unpacked outside the home, so their contents are searched but their names
    // and modes are not judged by the two checks of the home.
    const std::vector<std::filesystem::path> archived = unpackLogArchives();
    files.insert(files.end(), archived.begin(), archived.end());

    std::string findings;
    const auto note = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            findings += "\n  " + line;
        }
    };
    note(findSecrets(secrets, files, platform::settings().text("framework.logKey")));
    note(findSecretsInNames(secrets, folder.home()));
    note(findOpenModes(folder.home()));
    expect(findings.empty(), "no secret in the clear and no file open to others, yet:" + findings);
}

std::vector<std::filesystem::path> Tour::unpackLogArchives() const {
    std::vector<std::filesystem::path> files;
    const std::vector<std::string> archives = world.service.logArchives();
    for (std::size_t index = 0; index < archives.size(); ++index) {
        const auto folderOfArchive = scratchFolder() / ("log-archive-" + std::to_string(index + 1));
        std::filesystem::create_directories(folderOfArchive);
        const auto archive = folderOfArchive / "archive.zip";
        platform::writeFile(archive, archives[index]);
        const auto unpacked = folderOfArchive / "unpacked";
        const auto result =
            standins::runProgram({"unzip", "-qq", "-o", archive.string(), "-d", unpacked.string()});
        expect(result.status == 0, "a log archive that unzips: " + result.errors);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        // Its entries' names, as the archive lists them.
        files.push_back(archive);
    }
    return files;
}

// Needs at least one publish, or more than the kept number; both callers check that first.
std::filesystem::path Tour::lastRecording() const {
    const std::vector<standins::Publish> publishes = world.ingest.publishes();
    return keptPublish_ ? publishes.at(*keptPublish_).recording : publishes.back().recording;
}

void Tour::keepRecording() const {
    if (world.ingest.publishes().size() > keptPublish_.value_or(0) &&
        waitUntil([&] { return !lastRecording().empty(); })) {
        // With an error code, a copy that fails does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::copy_file(lastRecording(), folder.recording(), ignored);
    }
}

}  // namespace test
