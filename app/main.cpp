// The program KXAnchorTool.

#include <QApplication>
#include <QCommandLineParser>
#include <csignal>
#include <iostream>

#include "app/Classes/Other/AppDelegate.h"
#include "platform/capture/CaptureSources.h"
#include "platform/device/ScreenWaker.h"
#include "platform/storage/Settings.h"
#include "ui/core/MainQueueBridge.h"

namespace {

int refuse(const std::string& reason) {
    std::cerr << "KXAnchorTool: " << reason << '\n';
    return EXIT_FAILURE;
}

/// Ends the process for --help and for an unknown option.
void applyOptions() {
    QCommandLineParser parser;
    parser.setApplicationDescription("A live-streaming host's app. Its settings are read from $KX_SETTINGS.");
    parser.addHelpOption();
    parser.addOptions({{"camera", "auto, generated, /dev/videoN or a video file.", "SOURCE"},
                       {"microphone", "auto, pulse, tone, silence or a media file.", "SOURCE"}});
    parser.process(QApplication::arguments());
    for (const std::string device : {"camera", "microphone"}) {
        if (parser.isSet(device.c_str())) {
            platform::settings().set("capture." + device, parser.value(device.c_str()).toStdString());
        }
    }
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int run(int argc, char** argv) {
    platform::settings();
    // Qt would abort.
    if (!hasDisplay()) {
        return refuse("there is no display; set DISPLAY, or play a tour with scripts/run");
    }
    const QApplication application(argc, argv);
    applyOptions();
    if (const platform::CaptureResult sources = platform::checkCaptureSources(); !sources) {
        return refuse(sources.message);
    }

    const ui::MainQueueBridge bridge;
    const platform::ScreenWaker screenWaker;
    kx::AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A peer that closes its socket must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const platform::SettingsError& error) {
        return refuse(error.what());
    }
}
