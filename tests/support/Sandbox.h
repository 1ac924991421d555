// The empty home in which a test process or benchmark runs.
#pragma once

#include <filesystem>
#include <string>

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

/// A new empty folder inside the sandbox.
std::filesystem::path scratchFolder();

/// A program of this build, such as "kx-standins".
std::filesystem::path builtProgram(const std::string& name);

}  // namespace test
