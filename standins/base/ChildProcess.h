// A program that we started. It never outlives this object, nor this process, even a killed one.
// One thread at a time may use it.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

namespace standins {

class ChildLog;

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;              ///< The first is the program; no shell is used.
        std::map<std::string, std::string> environment;  ///< Added to ours.
        /// Standard output; if empty, it goes to the program's log (bounded, and shown by a test that fails).
        std::filesystem::path output;
        std::filesystem::path errors;  ///< Standard error; joins the output if empty.
        std::filesystem::path ownLog;  ///< A log file that the program writes itself, shown with its log.
    };

    /// Throws StandinError if the program cannot be started.
    explicit ChildProcess(const Options& options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    int id() const { return id_; }
    /// What the program has said so far, if its output is not given a file. Never null.
    ChildLog& log() { return *log_; }
    bool isRunning() { return !wait(std::chrono::milliseconds{0}); }

    /// The exit status (128 + n after signal n), or nothing if it still runs after `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout);

    /// Sends `signal`, and kills the program if it has not ended soon after. Returns the exit status.
    int stop(int signal = SIGTERM);

private:
    int id_ = -1;
    std::optional<int> status_;
    std::shared_ptr<ChildLog> log_;
};

struct ProgramResult {
    int status = 0;
    std::string output;
    std::string errors;
};

/// Runs a program to its end; it is killed after `timeout`.
ProgramResult runProgram(const std::vector<std::string>& arguments,
                         std::chrono::seconds timeout = std::chrono::seconds{120});

}  // namespace standins
