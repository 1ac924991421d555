// What a tour must not leave behind in the clear: the secrets that it used, in the app's folders, their
// names, its console, the framework's standard output and the log archives that it uploaded; nor a file or
// folder that others than its owner may read. Main thread, once the app has quit.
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

/// Where any of `secrets` stands as it is, in Base64, in hex or URL-encoded: one line for each, naming the
/// file and the secret. A file is read as it is and also unscrambled with `logKey`, as the framework writes
/// its logs.
std::vector<std::string> findSecrets(const std::vector<TourSecret>& secrets,
                                     const std::vector<std::filesystem::path>& files,
                                     const std::string& logKey);

/// The same for the names of the files and folders below `root`.
std::vector<std::string> findSecretsInNames(const std::vector<TourSecret>& secrets,
                                            const std::filesystem::path& root);

/// Each file below `root` that its group or others may use at all, and each folder that they may write, or
/// read or enter through a folder that is open to them too.
std::vector<std::string> findOpenModes(const std::filesystem::path& root);

}  // namespace test
