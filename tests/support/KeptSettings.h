// What the process's settings hold, taken when a fixture starts and given back when it ends, so that the
// stand-ins' addresses and the values that one case sets are not what the next case finds. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/Settings.h"

namespace test {

class KeptSettings {
public:
    /// Takes every key that config/defaults.json names.
    KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;
    ~KeptSettings();

private:
    struct Kept {
        std::string key;
        platform::Settings::Value value;
        std::string origin;
    };
    std::vector<Kept> kept_;
};

}  // namespace test
