// What all stand-ins saw, in order of arrival, as one JSON object a line. Any thread.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace standins {

class Journal {
public:
    explicit Journal(const std::filesystem::path& file);

    /// Adds "service" and "ms" (since the epoch) to the object `entry`.
    void write(std::string_view service, nlohmann::json entry);

private:
    std::mutex mutex_;
    std::ofstream file_;
};

}  // namespace standins
