// The program kx-tour: it plays one tour, and ends with status 0 only if all of it held.

#include <QCommandLineParser>
#include <csignal>
#include <iostream>

#include "platform/capture/CaptureSources.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/OffscreenApplication.h"
#include "tests/tours/Tour.h"
#include "ui/pages/Window.h"
#include "ui/pictures/Pictures.h"

namespace {

using test::Tour;

std::string usage() {
    std::string text =
        "usage: kx-tour NAME --out DIR [--seconds N] [--camera SOURCE] [--microphone SOURCE]; tours:";
    for (const auto& [name, script] : Tour::scripts()) {
        text += ' ' + name;
    }
    return text;
}

// Settings given on the command line go in first, because the check that follows judges the
// sources as the settings then name them. It runs even with neither option given, so an unusable
// source ends the program before the application starts.
void chooseSources(const QCommandLineParser& options) {
    for (const std::string device : {"camera", "microphone"}) {
        if (options.isSet(device.c_str())) {
            // Named as the option that the user gave, since a tour reads no settings of theirs.
            platform::settings().set("capture." + device, options.value(device.c_str()).toStdString(),
                                     "--" + device);
        }
    }
    if (const platform::CaptureResult sources = platform::checkCaptureSources(); !sources) {
        throw std::runtime_error(sources.message);
    }
}

// The fault handler stays installed after this returns, so the string it writes to is static. Only
// the latest fault is kept, and it is looked at once the script has ended: a script that throws
// reports its own exception instead.
void play(Tour::Script script, Tour& tour) {
    static QString pictureFault;
    ui::setPictureFaultHandler([](const QString& fault) { pictureFault = fault; });
    try {
        script(tour);
        tour.expect(pictureFault.isEmpty(), "no such fault as: " + pictureFault.toStdString());
    } catch (const std::exception&) {
        // A script can fail before there is a window; the failure step is then left out and the
        // exception goes on unchanged.
        if (ui::Window::current()) {
            tour.step("failure");
        }
        throw;
    }
}

void run(int argc, char** argv) {
    QCommandLineParser options;
    options.addOptions({{"out", {}, "DIR"},
                        {"seconds", {}, "N", "6"},
                        {"camera", {}, "SOURCE"},
                        {"microphone", {}, "SOURCE"}});
    const bool parsed = options.parse(QStringList(argv, argv + argc));
    // The words of a name are joined, so a tour named with spaces needs no quotes.
    const auto script = Tour::scripts().find(options.positionalArguments().join(' ').toStdString());
    const int seconds = options.value("seconds").toInt();
    // toInt gives 0 for text that is no number, so "--seconds abc" ends in the usage just as
    // "--seconds 0" does.
    if (!parsed || script == Tour::scripts().end() || !options.isSet("out") || seconds <= 0) {
        throw std::runtime_error(usage());
    }

    const test::Sandbox sandbox;
    const test::TourFolder folder(options.value("out").toStdString());
    chooseSources(options);
    const test::OffscreenApplication application(argc, argv);
    Tour tour(folder, std::chrono::seconds(seconds));
    play(script->second, tour);
    folder.say("The tour held. Its pictures and records are in " + options.value("out").toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    // By default, writing to a pipe or socket whose reader has gone would kill the process;
    // ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "kx-tour: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
