#include "ui/core/TlsTrust.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <cstring>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/storage/Settings.h"

namespace ui {
namespace {

/// What tells one state of a file from another, short of reading it.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamp of(const struct stat& status) {
        return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }

    bool operator==(const Stamp& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }

    /// Whether a later change would show in the stamp: the last one lies further back than a tick of the
    /// file system's clock, which is coarser than its nanoseconds suggest.
    bool hasSettled() const {
        constexpr time_t settleSeconds = 1;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return std::max(modified.tv_sec, changed.tv_sec) + settleSeconds < now.tv_sec;
    }
};

/// The file as it was last read, and what it made.
struct Trust {
    QString caFile;
    std::optional<Stamp> stamp;  ///< None while the file is missing.
    bool settled = false;
    QString fault;
    QByteArray contents;
    QSslConfiguration configuration;
};

std::mutex mutex;
std::optional<Trust> last;  // Guarded by the mutex; written on the thread "tls-trust" alone.

platform::SerialQueue& readers() {
    static auto* queue = [] {
        // A read under way when the application object goes would find Qt's TLS gone from under it.
        qAddPostRoutine([] { readers().sync([] {}); });
        return new platform::SerialQueue("tls-trust");
    }();
    return *queue;
}

QString namedFile() {
    return QString::fromStdString(platform::settings().text("tls.caFile"));
}

/// Null if the file has not changed since it was last read; else what the next read must start from.
std::optional<QSslConfiguration> unchanged(const QString& caFile) {
    const std::scoped_lock lock(mutex);
    if (!last || last->caFile != caFile) {
        return std::nullopt;
    }
    if (caFile.isEmpty()) {
        return last->configuration;
    }
    struct stat status {};
    if (stat(caFile.toLocal8Bit().constData(), &status) != 0) {
        return last->stamp ? std::nullopt : std::optional(last->configuration);
    }
    if (last->stamp && last->settled && *last->stamp == Stamp::of(status)) {
        return last->configuration;
    }
    return std::nullopt;
}

struct Contents {
    std::optional<Stamp> stamp;  ///< None if the file is missing.
    QString fault;               ///< Empty if the file serves, or is missing.
    QByteArray bytes;
};

/// Opens without waiting for a FIFO's writer; the descriptor is then checked before anything is read.
/// `status` is left zero if the file is missing.
int openWithoutWaiting(const QString& path, struct stat& status, QString& fault) {
    const QByteArray name = path.toLocal8Bit();
    const int descriptor = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error != ENOENT && stat(name.constData(), &status) == 0) {
            fault = QString("a file that cannot be opened (%1)").arg(strerror(error));
        }
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        fault = "not a regular file";
    } else if (status.st_size > maxTrustFileBytes) {
        fault = QString("larger than %1 bytes").arg(maxTrustFileBytes);
    }
    if (!fault.isEmpty()) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

Contents readTrustFile(const QString& path) {
    Contents contents;
    struct stat status {};
    const int descriptor = openWithoutWaiting(path, status, contents.fault);
    if (status.st_ino != 0) {
        contents.stamp = Stamp::of(status);
    }
    if (descriptor < 0) {
        return contents;
    }
    // One byte past the bound tells a file that has grown since it was looked at.
    contents.bytes.resize(maxTrustFileBytes + 1);
    qint64 filled = 0;
    while (filled < contents.bytes.size()) {
        const ssize_t count =
            read(descriptor, contents.bytes.data() + filled, contents.bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            contents.fault = QString("a file that cannot be read (%1)").arg(strerror(errno));
        }
        if (count <= 0) {
            break;
        }
        filled += count;
    }
    close(descriptor);
    if (filled > maxTrustFileBytes) {
        contents.fault = QString("larger than %1 bytes").arg(maxTrustFileBytes);
    }
    contents.bytes.truncate(contents.fault.isEmpty() ? filled : 0);
    return contents;
}

const QList<QSslCertificate>& systemAuthorities() {
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    return system;
}

/// Thread "tls-trust".
QSslConfiguration refresh(const QString& caFile) {
    if (const auto configuration = unchanged(caFile)) {
        return *configuration;
    }
    Contents read = caFile.isEmpty() ? Contents() : readTrustFile(caFile);
    std::optional<Trust> previous;
    {
        const std::scoped_lock lock(mutex);
        previous = last;
    }
    Trust trust{caFile,     read.stamp, read.stamp && read.stamp->hasSettled(),
                read.fault, read.bytes, QSslConfiguration::defaultConfiguration()};
    if (!read.fault.isEmpty() && (!previous || previous->caFile != caFile || previous->fault != read.fault)) {
        qWarning("%s",
                 qUtf8Printable(QString("The file that \"tls.caFile\" names adds no authority: %1 is %2")
                                    .arg(caFile, read.fault)));
    }
    if (previous && previous->caFile == caFile && previous->contents == read.bytes) {
        trust.configuration = previous->configuration;
    } else if (const auto added = QSslCertificate::fromData(read.bytes, QSsl::Pem); !added.isEmpty()) {
        // Qt looks the system's authorities up as a handshake needs them, until a configuration is given
        // authorities of its own, even none; from then on it trusts those alone. So they are listed with the
        // file's, and a file that holds none leaves the configuration alone.
        trust.configuration.setCaCertificates(systemAuthorities() + added);
    }
    const std::scoped_lock lock(mutex);
    last = trust;
    return trust.configuration;
}

}  // namespace

void withTrustedTlsConfiguration(QObject* owner, std::function<void(const QSslConfiguration&)> ready) {
    const QString caFile = namedFile();
    if (const auto configuration = unchanged(caFile)) {
        ready(*configuration);
        return;
    }
    readers().post([caFile, owner = QPointer(owner), ready = std::move(ready)]() mutable {
        platform::mainQueue().post([owner, ready = std::move(ready), configuration = refresh(caFile)] {
            if (owner) {
                ready(configuration);
            }
        });
    });
}

QSslConfiguration trustedTlsConfiguration() {
    const QString caFile = namedFile();
    if (const auto configuration = unchanged(caFile)) {
        return *configuration;
    }
    QSslConfiguration configuration;
    readers().sync([&] { configuration = refresh(caFile); });
    return configuration;
}

QString tlsTrustFileFault(const QString& path) {
    struct stat status {};
    QString fault;
    if (const int descriptor = openWithoutWaiting(path, status, fault); descriptor >= 0) {
        close(descriptor);
    } else if (fault.isEmpty()) {
        fault = "missing";
    }
    return fault;
}

}  // namespace ui
