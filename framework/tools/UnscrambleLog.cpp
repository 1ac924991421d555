// kelu-unscramble FILE...: prints the framework's log files as text, using the setting "framework.logKey".

#include <iostream>
#include <span>

#include "framework/xplatform/common/LogFiles.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

int main(int argc, char** argv) try {
    if (argc < 2) {
        std::cerr << "usage: kelu-unscramble FILE...\n";
        return 2;
    }
    // A SettingsError thrown here reaches the handler after main's body and ends the program with
    // 1; wrong usage gives 2.
    const auto key = platform::settings().text("framework.logKey");
    for (const char* file : std::span(argv + 1, argv + argc)) {
        const auto content = platform::readFile(file);
        if (!content) {
            std::cerr << "kelu-unscramble: cannot read " << file << '\n';
            // Stops at the first unreadable file; the text of those before it has already been
            // written.
            return 1;
        }
        // Applying the scrambling again with the same key restores the text.
        std::cout << kelu::ScrambleLog(*content, key);
    }
    return 0;
} catch (const platform::SettingsError& error) {
    std::cerr << "kelu-unscramble: " << error.what() << '\n';
    return 1;
}
