/*
 * Looks up the environment at every call and builds the path from it, or from the home folder
 * where the variable gives nothing usable. The writable folders pass through one helper, which
 * creates them before it returns the path; whether that worked shows when the caller first uses
 * it. The installation folder and its resources are only named, not created.
 */
#include "platform/storage/Folders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "platform/storage/Files.h"

namespace platform::folders {
namespace {

namespace fs = std::filesystem;

fs::path fromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

fs::path home() {
    if (auto folder = fromEnvironment("HOME"); folder.is_absolute()) {
        return folder;
    }
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : "/";
}

fs::path appFolder(const char* variable, const char* belowHome, const fs::path& leaf = {}) {
    fs::path folder = fromEnvironment(variable);
    // A relative path counts as unset: XDG_CACHE_HOME=cache leads to .cache below the home folder,
    // not to a place that moves with the working directory.
    if (!folder.is_absolute()) {
        folder = home() / belowHome;
    }
    folder /= "KXAnchorTool";
    if (!leaf.empty()) {
        folder /= leaf;
    }
    createPrivateFolder(folder);
    return folder;
}

}  // namespace

fs::path documents() {
    return appFolder("XDG_DATA_HOME", ".local/share", "Documents");
}

fs::path caches() {
    return appFolder("XDG_CACHE_HOME", ".cache", "caches");
}

fs::path temporary() {
    return appFolder("XDG_CACHE_HOME", ".cache", "tmp");
}

fs::path config() {
    return appFolder("XDG_CONFIG_HOME", ".config");
}

fs::path installation() {
    const fs::path chosen = fromEnvironment("KX_ROOT");
    return chosen.empty() ? KX_CHECKOUT : chosen;
}

fs::path resources() {
    return installation() / "resources";
}

}  // namespace platform::folders
