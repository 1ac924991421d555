#include "standins/base/ChildProcess.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "standins/base/ChildLog.h"
#include "standins/base/StandinError.h"

namespace standins {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto exitPollInterval = 2ms;
constexpr auto gracePeriod = 3s;
constexpr int cannotExecuteStatus = 127;
constexpr int signalStatusBase = 128;

// The kernel kills a child when the thread that forked it ends, so all are forked by one that never does.
class Launcher {
public:
    static int launch(std::packaged_task<int()> fork) {
        static auto& launcher = *new Launcher;
        auto id = fork.get_future();
        {
            const std::lock_guard lock(launcher.mutex_);
            launcher.forks_.push_back(std::move(fork));
        }
        launcher.changed_.notify_one();
        return id.get();
    }

private:
    Launcher() {
        std::thread([this] {
            for (std::unique_lock lock(mutex_);; forks_.pop_front()) {
                changed_.wait(lock, [this] { return !forks_.empty(); });
                forks_.front()();
            }
        }).detach();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<int()>> forks_;
};

fs::path locate(const std::string& program) {
    const char* path = std::getenv("PATH");
    const bool hasFolder = program.find('/') != std::string::npos;
    // An ordinary user's PATH lacks /usr/sbin, where nginx lies.
    std::istringstream folders(hasFolder ? "." : std::string(path ? path : "/usr/bin") + ":/usr/sbin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (const fs::path candidate = fs::path(folder) / program; access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw StandinError("cannot find the program " + program +
                       "; scripts/test installs and builds all that is needed");
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& additions) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!additions.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : additions) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

bool redirect(int descriptor, const char* file, int flags) {
    return dup2(open(file, flags, S_IRUSR | S_IWUSR), descriptor) == descriptor;
}

// Runs between fork and exec, where only system calls are safe. Output without a file of its own goes to
// `logPipe`.
[[noreturn]] void becomeProgram(const char* program, char** arguments, char** environment,
                                const ChildProcess::Options& options, int logPipe, pid_t parent) {
    constexpr int appending = O_WRONLY | O_CREAT | O_APPEND;
    const auto sendTo = [&](int descriptor, const fs::path& file) {
        return file.empty() ? dup2(logPipe, descriptor) == descriptor
                            : redirect(descriptor, file.c_str(), appending);
    };
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent &&
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY) && sendTo(STDOUT_FILENO, options.output) &&
        (options.errors.empty() ? dup2(STDOUT_FILENO, STDERR_FILENO) == STDERR_FILENO
                                : sendTo(STDERR_FILENO, options.errors))) {
        closefrom(STDERR_FILENO + 1);
        execve(program, arguments, environment);
    }
    _exit(cannotExecuteStatus);
}

std::string takeFile(const fs::path& path) {
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    fs::remove(path);
    return std::move(content).str();
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    const fs::path program = locate(options.arguments.at(0));
    const auto environment = environmentWith(options.environment);
    auto argumentPointers = pointersTo(options.arguments);
    auto environmentPointers = pointersTo(environment);
    std::string commandLine;
    for (const auto& argument : options.arguments) {
        commandLine += (commandLine.empty() ? "" : " ") + argument;
    }
    // What goes to a file is the caller's to read, as runProgram does.
    log_ = ChildLog::open(std::move(commandLine), options.ownLog, options.output.empty());
    // Close-on-exec, so that no other program keeps its end, which would hold the reader after this one.
    int logPipe[2] = {-1, -1};
    if (pipe2(logPipe, O_CLOEXEC) != 0) {
        throw StandinError("cannot start " + program.string() + "; the machine is out of descriptors");
    }
    id_ = Launcher::launch(std::packaged_task<int()>([&, parent = getpid()] {
        const pid_t id = fork();
        if (id == 0) {
            becomeProgram(program.c_str(), argumentPointers.data(), environmentPointers.data(), options,
                          logPipe[1], parent);
        }
        return id;
    }));
    close(logPipe[1]);
    log_->readFrom(logPipe[0]);
    if (id_ < 0) {
        throw StandinError("cannot start " + program.string() +
                           "; the machine is out of processes or memory");
    }
    log_->started(id_);
}

ChildProcess::~ChildProcess() {
    stop();
    log_->finishReading();
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(id_, &status, WNOHANG) != 0) {
            status_ = WIFSIGNALED(status) ? signalStatusBase + WTERMSIG(status) : WEXITSTATUS(status);
            log_->ended(*status_);
        } else if (std::chrono::steady_clock::now() >= end) {
            break;
        } else {
            std::this_thread::sleep_for(exitPollInterval);
        }
    }
    return status_;
}

int ChildProcess::stop(int signal) {
    for (; !status_; signal = SIGKILL) {
        kill(id_, signal);
        wait(gracePeriod);
    }
    return *status_;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout) {
    static std::atomic<int> runs = 0;
    const std::string stem =
        fs::temp_directory_path() / ("program-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
    ChildProcess child({.arguments = arguments, .output = stem + ".out", .errors = stem + ".err"});
    child.wait(timeout);
    const int status = child.stop(SIGKILL);
    return {status, takeFile(stem + ".out"), takeFile(stem + ".err")};
}

}  // namespace standins
