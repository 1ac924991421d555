// Programs that stand in for those that install and build, and a checkout of the scripts of one's own, for
// the scripts' checks. Test thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"

namespace test {

constexpr auto sourceFolder = KX_SOURCE_FOLDER;

/// A folder of programs that stand in for those that install and build. Each notes its call in the file
/// `calls`; the package query finds every package installed and cmake configures, but nothing else does its
/// work. A script run with them first on its PATH builds and installs nothing.
class Builders {
public:
    /// With `builds`, cmake's builds succeed, so that a script goes on to run what it built.
    explicit Builders(bool builds = false) {
        const std::string note = "#!/bin/sh\necho \"${0##*/} $*\" >>'" + calls().string() + "'\n";
        const std::string packages =
            (std::filesystem::path(sourceFolder) / "scripts" / "packages.txt").string();
        for (const char* name : {"ctest", "ninja", "apt-get", "sudo", "clang-format"}) {
            writeProgram(name, note + "exit 97\n");
        }
        writeProgram("dpkg-query", note + "grep -vE '^(#|$)' '" + packages + "' | sed 's/^/installed /'\n");
        writeProgram("cmake", note + (builds ? "exit 0\n" : "[ \"$1\" = -S ] && exit 0\nexit 97\n"));
    }

    std::string path() const { return folder_.string() + ":" + std::getenv("PATH"); }

    /// The script of `root`'s checkout.
    standins::ProgramResult run(const std::string& script, const std::vector<std::string>& arguments,
                                const std::filesystem::path& root = sourceFolder) const {
        std::vector<std::string> command{"/usr/bin/env", "PATH=" + path(), "DISPLAY=:99",
                                         (root / "scripts" / script).string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return standins::runProgram(command, std::chrono::seconds{30});
    }

    std::filesystem::path calls() const { return folder_ / "calls"; }
    std::string called() const { return platform::readFile(calls()).value_or(""); }

private:
    void writeProgram(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(platform::writeFile(folder_ / name, text));
        std::filesystem::permissions(folder_ / name, std::filesystem::perms::owner_all);
    }

    const std::filesystem::path folder_ = test::scratchFolder();
};

/// A folder laid out as the checkout is, with copies of those scripts and of what they share, and a build of
/// the preset "default" that holds links to `programs`.
inline std::filesystem::path scratchCheckout(const std::vector<std::string>& scripts,
                                             const std::vector<std::filesystem::path>& programs = {}) {
    namespace fs = std::filesystem;
    const fs::path root = scratchFolder();
    fs::create_directories(root / "scripts");
    std::vector<std::string> copied = scripts;
    copied.insert(copied.end(), {"common.sh", "packages.txt"});
    for (const std::string& name : copied) {
        fs::copy_file(fs::path(sourceFolder) / "scripts" / name, root / "scripts" / name);
    }
    const fs::path build = root / "build" / "default";
    fs::create_directories(build / "bin");
    EXPECT_TRUE(platform::writeFile(build / "build.ninja", ""));
    for (const fs::path& program : programs) {
        fs::create_symlink(program, build / "bin" / program.filename());
    }
    return root;
}

}  // namespace test
