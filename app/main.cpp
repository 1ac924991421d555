// The program KXAnchorTool.

#include <QApplication>
#include <QCommandLineParser>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/Classes/Other/AppDelegate.h"
#include "app/Common/Log/Logger.h"
#include "platform/capture/CaptureSources.h"
#include "platform/core/ThreadCheck.h"
#include "platform/device/Permissions.h"
#include "platform/device/ScreenWaker.h"
#include "platform/net/TlsTrust.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreLog.h"
#include "ui/core/MainQueueBridge.h"

namespace {

int refuse(const std::string& reason) {
    std::cerr << "KXAnchorTool: " << reason << '\n';
    return EXIT_FAILURE;
}

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription("A live-streaming host's app. Its settings are read from $KX_SETTINGS.");
    parser.addHelpOption();
    parser.addOptions(
        {{"camera", "auto, generated, none, /dev/videoN or a video file.", "SOURCE"},
         {"microphone", "auto, pulse, pulse:SOURCE, tone, silence, none or a media file.", "SOURCE"},
         {"check-settings", "Reports the first mistake in the settings or sources, if any, and ends."}});
}

/// Ends the process for --help and for an unknown option.
void applyOptions(const QStringList& arguments = QCoreApplication::arguments()) {
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(arguments);
    for (const std::string device : {"camera", "microphone"}) {
        if (parser.isSet(device.c_str())) {
            platform::settings().set("capture." + device, parser.value(device.c_str()).toStdString(),
                                     "--" + device);
        }
    }
}

/// Finds the mistakes that would otherwise show much later, as a crash or as a request that fails.
void checkSettings() {
    constexpr std::size_t aesKeyBytes = 16;
    platform::permissions::checkSettings();
    const auto named = [](const std::string& key) {
        return platform::settings().originOf(key) + ": \"" + key + "\"";
    };
    for (const std::string key : {"framework.envelopeKey", "framework.storeKey"}) {
        if (platform::settings().text(key).size() != aesKeyBytes) {
            throw platform::SettingsError(named(key) + " must be 16 characters long");
        }
    }
    // Only looked at here: the file is read off the main thread, which a FIFO would block for good.
    if (const std::string file = platform::settings().text("tls.caFile"); !file.empty()) {
        if (const std::string fault = platform::net::tlsTrustFileFault(file); !fault.empty()) {
            throw platform::SettingsError(named("tls.caFile") + " names " + file + ", which is " + fault);
        }
    }
}

/// Qt aborts when it cannot open the display.
void exitWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        std::_Exit(refuse("there is no display; set DISPLAY, or play a tour with scripts/run"));
    }
}

/// For scripts that start other programs with these settings and sources, and want to report a mistake
/// first. It needs no display.
int checkOnly(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    applyOptions();
    const platform::CaptureResult sources = platform::checkCaptureSources();
    return sources ? EXIT_SUCCESS : refuse(sources.message);
}

/// The arguments as QApplication leaves them to this program: without the options that it and the display
/// take for themselves, such as -platform offscreen or --style=fusion. Only a display can take them out, so
/// they are known here by name, with the value that each takes, next or after '='.
QStringList withoutQtsOwnOptions(int argc, char** argv) {
    static constexpr std::string_view flags = " reverse widgetcount nograb dograb sync qmljsdebugger ";
    static constexpr std::string_view withValue =
        " platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle session"
        " display geometry title icon name visual ncols cmap im inputstyle style stylesheet ";
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        std::string_view name = argv[index];
        if (index == 0 || !name.starts_with('-')) {
            arguments.append(QString::fromLocal8Bit(argv[index]));
            continue;
        }
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const bool valueFollows = name.find('=') == std::string_view::npos;
        const std::string word = ' ' + std::string(name.substr(0, name.find('='))) + ' ';
        if (withValue.find(word) != std::string_view::npos) {
            index += valueFollows ? 1 : 0;
        } else if (flags.find(word) == std::string_view::npos) {
            arguments.append(QString::fromLocal8Bit(argv[index]));
        }
    }
    return arguments;
}

/// Whether the arguments ask for one of Qt's help texts, or hold a mistake such as an unknown option: the
/// answer needs no display and no settings, and comes before any complaint about them.
bool isAnsweredByTheOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    return !parser.parse(arguments) || parser.isSet("help") || parser.isSet("help-all");
}

int run(int argc, char** argv) {
    if (const QStringList arguments = withoutQtsOwnOptions(argc, argv); isAnsweredByTheOptions(arguments)) {
        const QCoreApplication application(argc, argv);
        applyOptions(arguments);
    }
    checkSettings();
    if (std::find(argv + 1, argv + argc, std::string_view("--check-settings")) != argv + argc) {
        return checkOnly(argc, argv);
    }
    qInstallMessageHandler(exitWithoutDisplay);
    const QApplication application(argc, argv);
    qInstallMessageHandler(nullptr);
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
    // A call on the wrong thread has gone unnoticed in every release so far: the user's live goes on.
    platform::logWrongThreadsOnly();
    platform::setStoreLogWriter([](const std::string& line, const platform::StoreLogPlace& place) {
        kx::logError(QString::fromStdString(line), kx::SourcePlace(place.file, place.function, place.line));
    });
    try {
        return run(argc, argv);
    } catch (const platform::SettingsError& error) {
        return refuse(error.what());
    }
}
