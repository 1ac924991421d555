#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <future>
#include <mutex>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "standins/base/CertificateAuthority.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"
#include "ui/core/TlsTrust.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// The lines of Qt's warnings, from any thread, while it lives.
class Warnings {
public:
    Warnings() { previous_ = qInstallMessageHandler(&Warnings::note); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    ~Warnings() { qInstallMessageHandler(previous_); }

    static QStringList lines() {
        const std::scoped_lock lock(mutex());
        return noted();
    }

private:
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static QStringList& noted() {
        static QStringList instance;
        return instance;
    }
    static void note(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) {
            const std::scoped_lock lock(mutex());
            noted() << message;
        }
    }

    QtMessageHandler previous_;
};

std::string text(const std::filesystem::path& file) {
    return platform::readFile(file).value_or("");
}

/// What another thread, which may wait, is given; null if it waited too long.
std::optional<QSslConfiguration> askFromAnotherThread() {
    auto answer = std::async(std::launch::async, [] { return ui::trustedTlsConfiguration(); });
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
    platform::writeFile(large, pem + std::string(ui::maxTrustFileBytes + 1 - pem.size(), '\n'));
    const auto full = folder / "full.pem";
    platform::writeFile(full, pem + std::string(ui::maxTrustFileBytes - pem.size(), '\n'));

    const struct {
        std::filesystem::path file;
        const char* fault;
    } cases[] = {
        {fifo, "not a regular file"},        {folder, "not a regular file"},
        {"/dev/zero", "not a regular file"}, {large, "larger than 1048576 bytes"},
        {folder / "missing.pem", "missing"}, {full, ""},
    };
    const QSslCertificate named = QSslCertificate::fromData(QByteArray::fromStdString(pem)).value(0);
    for (const auto& [file, fault] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ui::tlsTrustFileFault(QString::fromStdString(file)).toStdString(), fault);
        platform::settings().set("tls.caFile", file.string());
        const auto trust = askFromAnotherThread();
        ASSERT_TRUE(trust);
        EXPECT_EQ(trust->caCertificates().contains(named), std::string_view(fault).empty());
    }
    for (const auto& file : {fifo, large}) {
        EXPECT_THAT(warnings.lines().join('\n').toStdString(),
                    HasSubstr("adds no authority: " + file.string() + " is "));
    }
    EXPECT_EQ(warnings.lines().size(), 4);
}

/// Whether `ready` ran within the call, and after how much of the main thread's time.
struct Asked {
    bool isAtOnce = false;
    std::chrono::nanoseconds mainThreadTime{};
    std::optional<QSslConfiguration> trust;
};

void ask(QObject& owner, Asked& asked) {
    asked.trust.reset();
    const auto start = test::threadCpuTime();
    ui::withTrustedTlsConfiguration(&owner, [&](const QSslConfiguration& trust) { asked.trust = trust; });
    asked.mainThreadTime = test::threadCpuTime() - start;
    asked.isAtOnce = asked.trust.has_value();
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
    while (many.size() + pem.size() <= ui::maxTrustFileBytes) {
        many += pem;
    }
    platform::writeFile(file, many);
    platform::settings().set("tls.caFile", file.string());
    const auto trusts = [](const Asked& asked, const std::filesystem::path& caFile) {
        const auto named = QSslCertificate::fromPath(QString::fromStdString(caFile)).value(0);
        return asked.trust && asked.trust->caCertificates().contains(named);
    };

    QObject owner;
    Asked asked;
    ask(owner, asked);
    EXPECT_FALSE(asked.isAtOnce);
    EXPECT_LT(asked.mainThreadTime, 20ms);
    ASSERT_TRUE(test::waitUntil([&] { return asked.trust.has_value(); }));
    EXPECT_TRUE(trusts(asked, first.caFile));

    // A file changed within the last tick of its clock may change again unseen; one that has settled may not.
    ASSERT_TRUE(test::waitUntil([&] { return hasSettled(file); }, 10s));
    ask(owner, asked);
    ASSERT_TRUE(test::waitUntil([&] { return asked.trust.has_value(); }));
    ask(owner, asked);
    EXPECT_TRUE(asked.isAtOnce);
    EXPECT_LT(asked.mainThreadTime, 5ms);
    EXPECT_TRUE(trusts(asked, first.caFile));

    platform::writeFile(file, text(second.caFile));
    ask(owner, asked);
    EXPECT_FALSE(asked.isAtOnce);
    ASSERT_TRUE(test::waitUntil([&] { return asked.trust.has_value(); }));
    EXPECT_TRUE(trusts(asked, second.caFile));
    EXPECT_FALSE(trusts(asked, first.caFile));
}

}  // namespace
