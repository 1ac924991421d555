#include <future>
#include <mutex>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/net/TlsTrust.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreLog.h"
#include "standins/base/CertificateAuthority.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

using platform::net::TrustedAuthorities;

/// The lines of the store log, from any thread, while it lives.
class Warnings {
public:
    Warnings() {
        platform::setStoreLogWriter([this](const std::string& line, const platform::StoreLogPlace&) {
            const std::scoped_lock lock(mutex_);
            lines_.push_back(line);
        });
    }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    ~Warnings() { platform::setStoreLogWriter(nullptr); }

    std::vector<std::string> lines() const {
        const std::scoped_lock lock(mutex_);
        return lines_;
    }
    std::string text() const {
        std::string joined;
        for (const std::string& line : lines()) {
            joined += line + '\n';
        }
        return joined;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

std::string text(const std::filesystem::path& file) {
    return platform::readFile(file).value_or("");
}

/// Whether the trusted authorities hold the one certificate of `caFile`, as its PEM text.
bool holds(const TrustedAuthorities& authorities, const std::filesystem::path& caFile) {
    return authorities && authorities->find(text(caFile)) != std::string::npos;
}

/// What another thread, which may wait, is given; null if it waited too long.
std::optional<TrustedAuthorities> askFromAnotherThread() {
    auto answer = std::async(std::launch::async, [] { return platform::net::trustedAuthorities(); });
    if (answer.wait_for(10s) != std::future_status::ready) {
        return std::nullopt;
    }
    return answer.get();
}

// A FIFO would block its reader until something wrote to it, and a file of many megabytes would cost seconds;
// neither is used, and one line says why.
TEST(TlsTrust, TakesOnlyARegularFileOfBoundedSizeAndSaysWhyNotAnother) {
    const Warnings warnings;
    const auto folder = test::scratchFolder();
    const standins::CertificateAuthority authority(folder / "ca");
    const std::string pem = text(authority.caFile);
    const auto fifo = folder / "fifo.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto large = folder / "large.pem";
    platform::writeFile(large, pem + std::string(platform::net::maxTrustFileBytes + 1 - pem.size(), '\n'));
    const auto full = folder / "full.pem";
    platform::writeFile(full, pem + std::string(platform::net::maxTrustFileBytes - pem.size(), '\n'));

    const struct {
        std::filesystem::path file;
        const char* fault;
    } cases[] = {
        {fifo, "not a regular file"},        {folder, "not a regular file"},
        {"/dev/zero", "not a regular file"}, {large, "larger than 1048576 bytes"},
        {folder / "missing.pem", "missing"}, {full, ""},
    };
    for (const auto& [file, fault] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(platform::net::tlsTrustFileFault(file), fault);
        platform::settings().set("tls.caFile", file.string());
        const auto trust = askFromAnotherThread();
        ASSERT_TRUE(trust);
        EXPECT_EQ(holds(*trust, authority.caFile), std::string_view(fault).empty());
    }
    for (const auto& file : {fifo, large}) {
        EXPECT_THAT(warnings.text(), HasSubstr("adds no authority: " + file.string() + " is "));
    }
    EXPECT_EQ(warnings.lines().size(), 4);
}

/// Whether `ready` ran within the call, and after how much of the main thread's time.
struct Asked {
    bool isAtOnce = false;
    std::chrono::nanoseconds mainThreadTime{};
    std::mutex mutex;
    std::optional<TrustedAuthorities> trust;  ///< Guarded by the mutex.

    bool hasAnswer() {
        const std::scoped_lock lock(mutex);
        return trust.has_value();
    }
};

void ask(Asked& asked) {
    {
        const std::scoped_lock lock(asked.mutex);
        asked.trust.reset();
    }
    const auto start = test::threadCpuTime();
    platform::net::withTrustedAuthorities([&](const TrustedAuthorities& trust) {
        const std::scoped_lock lock(asked.mutex);
        asked.trust = trust;
    });
    asked.mainThreadTime = test::threadCpuTime() - start;
    asked.isAtOnce = asked.hasAnswer();
}

bool hasSettled(const std::filesystem::path& file) {
    struct stat status {};
    stat(file.c_str(), &status);
    return std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(status.st_ctim.tv_sec) >
           3s;
}

// A file of a megabyte of authorities takes the reader a large part of a second, which the main thread never
// waits for. Once the file has settled it is not read again until it changes.
TEST(TlsTrust, IsReadOffTheMainThreadAndAgainOnlyWhenTheFileHasChanged) {
    const auto folder = test::scratchFolder();
    const standins::CertificateAuthority first(folder / "first");
    const standins::CertificateAuthority second(folder / "second");
    const auto file = folder / "many.pem";
    const std::string pem = text(first.caFile);
    std::string many;
    while (many.size() + pem.size() <= platform::net::maxTrustFileBytes) {
        many += pem;
    }
    platform::writeFile(file, many);
    platform::settings().set("tls.caFile", file.string());
    const auto trusts = [](Asked& asked, const std::filesystem::path& caFile) {
        const std::scoped_lock lock(asked.mutex);
        return asked.trust && holds(*asked.trust, caFile);
    };

    Asked asked;
    ask(asked);
    EXPECT_FALSE(asked.isAtOnce);
    EXPECT_LT(asked.mainThreadTime, 20ms);
    ASSERT_TRUE(test::waitUntil([&] { return asked.hasAnswer(); }));
    EXPECT_TRUE(trusts(asked, first.caFile));

    // A file changed within the last tick of its clock may change again unseen; one that has settled may not.
    ASSERT_TRUE(test::waitUntil([&] { return hasSettled(file); }, 10s));
    ask(asked);
    ASSERT_TRUE(test::waitUntil([&] { return asked.hasAnswer(); }));
    ask(asked);
    EXPECT_TRUE(asked.isAtOnce);
    EXPECT_LT(asked.mainThreadTime, 5ms);
    EXPECT_TRUE(trusts(asked, first.caFile));

    platform::writeFile(file, text(second.caFile));
    ask(asked);
    EXPECT_FALSE(asked.isAtOnce);
    ASSERT_TRUE(test::waitUntil([&] { return asked.hasAnswer(); }));
    EXPECT_TRUE(trusts(asked, second.caFile));
    EXPECT_FALSE(trusts(asked, first.caFile));
}

}  // namespace
