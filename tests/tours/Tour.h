// One run of the real app among the stand-ins, worked by clicks and keys. Main thread.
//
// A tour is a function in a file of its own, which registers it:
//
//     const bool registered = Tour::add("solo", solo);
//
// Whatever a tour does, once it has held, the app quits and the tour checks that its folders, their names,
// its console, its standard output and the log archives that it uploaded hold none of the secrets that it
// used in the clear, and that no file or folder of the app is open to others than its owner.
#pragma once

#include <map>

#include "app/Classes/Other/AppDelegate.h"
#include "standins/world/World.h"
#include "tests/support/app/Steps.h"
#include "tests/support/media/Recording.h"
#include "tests/tours/TourFolder.h"

namespace test {

class Tour {
public:
    using Script = std::function<void(Tour& tour)>;

    static bool add(const std::string& name, void (*script)(Tour& tour));
    static std::map<std::string, Script>& scripts();

    /// Starts the stand-ins and points the settings at them.
    Tour(const TourFolder& folder, std::chrono::seconds liveLength);
    /// Quits the app, and keeps the ingest's last recording, however the tour has ended.
    ~Tour();

    /// Quits the app first, if it runs.
    void launch();
    /// Saves the window as the next numbered picture.
    void step(const std::string& name);

    // Each ends the tour with an exception unless what it names holds; all but the first wait for it.
    void expect(bool holds, const std::string& what) const;
    void await(const std::string& what, const std::function<bool()>& holds) const;
    void awaitText(const QString& text) const;
    /// The `count`th request to that path of the platform's API.
    standins::HttpRequest awaitRequest(const std::string& path, std::size_t count = 1);
    /// Of the ingest's last publish, or the one kept, once that has ended; it must decode.
    Recording awaitRecording() const;
    /// The ingest's publish, by its number from 0, whose recording the tour leaves in place of the last.
    void keepPublish(std::size_t index) { keptPublish_ = index; }

    const TourFolder& folder;
    const std::chrono::seconds liveLength;
    standins::World world;

private:
    /// Quits the app and looks for its secrets in the clear.
    void expectNoSecretsLeft();
    /// The files of each log archive that the framework's service accepted, unpacked into the scratch folder.
    std::vector<std::filesystem::path> unpackLogArchives() const;
    std::filesystem::path lastRecording() const;
    void keepRecording() const;

    std::optional<kx::AppDelegate> app_;
    std::optional<std::size_t> keptPublish_;
    int steps_ = 0;
};

}  // namespace test
