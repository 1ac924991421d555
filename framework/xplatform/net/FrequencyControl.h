// Stops a runaway caller from flooding one URL. One thread at a time.
//
// The limit lies far above what heartbeats and changes of a mix layout need.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kelu {

class FrequencyControl {
public:
    static constexpr int maxRequestsPerWindow = 100;
    static constexpr std::uint64_t windowMs = 1000;

    bool Admit(const std::string& url, std::uint64_t nowMs) {
        std::erase_if(windows_,
                      [nowMs](const auto& entry) { return nowMs - entry.second.startMs >= windowMs; });
        return ++windows_.try_emplace(url, Window{nowMs}).first->second.requests <= maxRequestsPerWindow;
    }

private:
    struct Window {
        std::uint64_t startMs = 0;
        int requests = 0;
    };

    std::map<std::string, Window> windows_;
};

}  // namespace kelu
