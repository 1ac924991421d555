/*
 * Redirects the process's environment to temporary folders: Sandbox for the whole run,
 * FreshFolders for a stretch within it. Sandbox also moves TMPDIR into its root, and since
 * scratchFolder() asks for the temporary folder anew on each call, later scratch folders land
 * there and are removed with it.
 */
#include "tests/support/Sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/storage/Files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

fs::path newTemporaryFolder(const char* prefix) {
    std::string name = fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX");
    // mkdtemp() replaces the Xs in place, so `name` is the folder's real path afterwards.
    if (!mkdtemp(name.data())) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    return name;
}

}  // namespace

Sandbox::Sandbox() : root_(newTemporaryFolder("kx")) {
    for (const auto& [variable, folder] : {std::pair{"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_CONFIG_HOME", "config"},
                                           {"XDG_RUNTIME_DIR", "run"},
                                           {"TMPDIR", "tmp"}}) {
        platform::createPrivateFolder(root_ / folder);
        setenv(variable, (root_ / folder).c_str(), 1);
    }
    // Loopback is all the network that a test needs, and it uses no real device, whatever the machine has.
    const fs::path settings = root_ / "settings.json";
    platform::writeFile(settings, R"({
        "device": {"reachability": "wifi"},
        "capture": {"camera": "generated", "screen": "generated", "microphone": "tone", "speaker": "silence"}
    })");
    setenv("KX_SETTINGS", settings.c_str(), 1);
    for (const char* proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        unsetenv(proxy);
    }
}

Sandbox::~Sandbox() {
    // The overload with an error code does not throw for a file that cannot be removed, which
    // would end the process in a destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

FreshFolders::FreshFolders() {
    const fs::path root = scratchFolder();
    for (const auto& [variable, folder] :
         {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}}) {
        // Unset and empty are both kept as "", and the destructor unsets either: the XDG rules
        // treat the two alike.
        const char* value = std::getenv(variable);
        before_.emplace_back(variable, value ? value : "");
        platform::createPrivateFolder(root / folder);
        setenv(variable, (root / folder).c_str(), 1);
    }
}

FreshFolders::~FreshFolders() {
    for (const auto& [variable, value] : before_) {
        if (value.empty()) {
            unsetenv(variable);
        } else {
            setenv(variable, value.c_str(), 1);
        }
    }
}

fs::path scratchFolder() {
    return newTemporaryFolder("scratch");
}

fs::path builtProgram(const std::string& name) {
    return fs::read_symlink("/proc/self/exe").parent_path() / name;
}

}  // namespace test
