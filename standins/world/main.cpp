// The program kx-standins: it runs all the stand-ins until it is interrupted or terminated.

#include <csignal>
#include <fstream>
#include <iostream>

#include <getopt.h>

#include "standins/base/StandinError.h"
#include "standins/world/World.h"

namespace {

namespace fs = std::filesystem;
using standins::StandinError;

constexpr auto usage = "usage: kx-standins --folder DIR [--port FIRST] [--settings FILE]";

struct Arguments {
    fs::path folder;
    int firstPort = 0;
    fs::path ownSettings;  ///< The user's, which are laid over ours.
};

Arguments parseArguments(int argc, char** argv) {
    // getopt_long() finds the end of the table by the zeroed entry.
    constexpr option options[] = {{"folder", required_argument, nullptr, 'f'},
                                  {"port", required_argument, nullptr, 'p'},
                                  {"settings", required_argument, nullptr, 's'},
                                  {}};
    Arguments arguments;
    // There are no short options. The colon makes a missing argument come back as ':' and an
    // unknown option as '?', without a message from getopt itself; both end in the usage error
    // below.
    for (int found; (found = getopt_long(argc, argv, ":", options, nullptr)) != -1;) {
        if (found == 'f') {
            // Absolute, so that the settings path printed later holds from whatever directory the
            // app is started.
            arguments.folder = fs::absolute(optarg);
        } else if (found == 'p' && std::atoi(optarg) > 0 && std::atoi(optarg) < 65500) {
            // atoi() gives 0 for "abc", which is thus refused like "0" itself. The highest port
            // accepted, 65499, leaves room for the ones counted up from it.
            arguments.firstPort = std::atoi(optarg);
        } else if (found == 's') {
            arguments.ownSettings = optarg;
        } else {
            throw StandinError(usage);
        }
    }
    // optind short of argc means that words are left over which belong to no option.
    if (arguments.folder.empty() || optind != argc) {
        throw StandinError(usage);
    }
    return arguments;
}

nlohmann::json readSettings(const fs::path& file) {
    // Told not to throw, the parser returns a discarded value for bad or absent text. That is no
    // object either, so one check covers an unreadable file, broken JSON and, say, an array.
    auto settings = nlohmann::json::parse(std::ifstream(file), nullptr, false);
    if (!settings.is_object()) {
        throw StandinError(file.string() + " does not hold a JSON object");
    }
    return settings;
}

/// The file appears whole, so whoever waits for it can start the app at once.
void writeSettings(const fs::path& file, const nlohmann::json& settings) {
    // Beside the target, so that the rename stays within one file system and replaces the old file
    // in one step.
    const fs::path draft = file.string() + ".new";
    // std::endl flushes, so a full disk shows in the stream's state here, before the rename. The
    // stream is closed by the end of the condition.
    if (!(std::ofstream(draft) << settings.dump(2) << std::endl)) {
        throw StandinError("cannot write " + draft.string());
    }
    fs::rename(draft, file);
}

void run(const Arguments& arguments) {
    // Blocked before any thread starts, so that only sigwait() sees them.
    sigset_t endings;
    sigemptyset(&endings);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&endings, signal);
    }
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);
    // A write to a connection that the other side has closed then fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    fs::create_directories(arguments.folder);
    standins::World world({.folder = arguments.folder, .firstPort = arguments.firstPort});
    world.startAudience();
    world.startLinkMicViewer();

    nlohmann::json settings = world.settingsOverlay();
    if (!arguments.ownSettings.empty()) {
        // Merged last, so the user's values win; a null in their file removes the key.
        settings.merge_patch(readSettings(arguments.ownSettings));
    }
    const fs::path settingsFile = arguments.folder / "settings.json";
    std::cout << "Sign in as           " << standins::demo::account << " / " << standins::demo::password
              << '\n'
              << "Watch a camera live  ffplay '" << world.cameraWatchUrl() << "'\n"
              << "Watch a screen live  ffplay '" << world.screenWatchUrl() << "'\n"
              << "The app's settings   KX_SETTINGS=" << settingsFile.string() << std::endl;
    writeSettings(settingsFile, settings);

    int signal = 0;
    // Sleeps here while the servers' threads work. Returning destroys the world, which shuts
    // everything down in order.
    sigwait(&endings, &signal);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Errors of std::filesystem are runtime errors too, so a folder that cannot be made also
        // ends in a message and a failure code.
        run(parseArguments(argc, argv));
    } catch (const std::runtime_error& error) {
        std::cerr << "kx-standins: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
