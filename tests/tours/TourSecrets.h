// What a tour must not leave behind in the clear: the secrets that it used, in the app's folders or its
// console. Main thread, once the app has quit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/world/World.h"

namespace test {

struct TourSecret {
    std::string name;  ///< What it is, for the report; never the secret itself.
    std::string value;
};

/// Those that the stand-ins issued or were given, and every key, salt, secret, signature and token of the
/// `defaults` and of the stand-ins' settings.
std::vector<TourSecret> secretsOf(standins::World& world, const nlohmann::json& defaults);

/// Where any of `secrets` stands as it is, in Base64 or in hex: one line for each, naming the file and the
/// secret. A file is read as it is and also unscrambled with `logKey`, as the framework writes its logs.
std::vector<std::string> findSecrets(const std::vector<TourSecret>& secrets,
                                     const std::vector<std::filesystem::path>& files,
                                     const std::string& logKey);

}  // namespace test
