// The empty home in which a test process or benchmark runs.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// Points the XDG folders at a new temporary folder, and removes that again. main() holds one.
class Sandbox {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

private:
    std::filesystem::path root_;
};

/// Points the XDG data, cache and config folders at new empty ones while it lives, as a process of its own
/// would find them, and back at the sandbox's after.
class FreshFolders {
public:
    FreshFolders();
    FreshFolders(const FreshFolders&) = delete;
    FreshFolders& operator=(const FreshFolders&) = delete;
    ~FreshFolders();

private:
    std::vector<std::pair<const char*, std::string>> before_;
};

/// A new empty folder inside the sandbox.
std::filesystem::path scratchFolder();

/// A program of this build, such as "kx-standins".
std::filesystem::path builtProgram(const std::string& name);

}  // namespace test
