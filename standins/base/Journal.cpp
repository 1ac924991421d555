/*
 * Stamps each entry and writes it under one mutex, so that lines from several threads never mix.
 */
#include "standins/base/Journal.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "standins/base/StandinError.h"

namespace standins {

Journal::Journal(const std::filesystem::path& file) : file_(file) {
    if (!file_) {
        throw StandinError("cannot write " + file.string() + "; choose a writable folder");
    }
}

void Journal::write(std::string_view service, nlohmann::json entry) {
    const std::lock_guard lock(mutex_);
    entry["service"] = service;
    entry["ms"] = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds{1};
    // Invalid UTF-8 is replaced, as dump() would otherwise throw. The flush lets others read the
    // line at once.
    file_ << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

}  // namespace standins
