#include "platform/net/TlsTrust.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/SerialQueue.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreLog.h"

namespace platform::net {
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
    std::string caFile;
    std::optional<Stamp> stamp;  ///< None while the file is missing.
    bool settled = false;
    std::string fault;
    std::string contents;
    TrustedAuthorities authorities;
};

std::mutex mutex;
std::optional<Trust> last;  // Guarded by the mutex; written on the thread "tls-trust" alone.

SerialQueue& readers() {
    static auto* queue = new SerialQueue("tls-trust");
    return *queue;
}

std::string namedFile() {
    return settings().text("tls.caFile");
}

/// Null if the file has not changed since it was last read.
std::optional<TrustedAuthorities> unchanged(const std::string& caFile) {
    const std::scoped_lock lock(mutex);
    if (!last || last->caFile != caFile) {
        return std::nullopt;
    }
    if (caFile.empty()) {
        return last->authorities;
    }
    struct stat status {};
    if (stat(caFile.c_str(), &status) != 0) {
        return last->stamp ? std::nullopt : std::optional(last->authorities);
    }
    if (last->stamp && last->settled && *last->stamp == Stamp::of(status)) {
        return last->authorities;
    }
    return std::nullopt;
}

struct Contents {
    std::optional<Stamp> stamp;  ///< None if the file is missing.
    std::string fault;           ///< Empty if the file serves, or is missing.
    std::string bytes;
};

std::string tooLarge() {
    return "larger than " + std::to_string(maxTrustFileBytes) + " bytes";
}

/// Opens without waiting for a FIFO's writer; the descriptor is then checked before anything is read.
/// `status` is left zero if the file is missing.
int openWithoutWaiting(const std::string& path, struct stat& status, std::string& fault) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error != ENOENT && stat(path.c_str(), &status) == 0) {
            fault = std::string("a file that cannot be opened (") + strerror(error) + ")";
        }
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        fault = "not a regular file";
    } else if (status.st_size > maxTrustFileBytes) {
        fault = tooLarge();
    }
    if (!fault.empty()) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

Contents readTrustFile(const std::string& path) {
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
    std::size_t filled = 0;
    while (filled < contents.bytes.size()) {
        const ssize_t count =
            read(descriptor, contents.bytes.data() + filled, contents.bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            contents.fault = std::string("a file that cannot be read (") + strerror(errno) + ")";
        }
        if (count <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    close(descriptor);
    if (filled > static_cast<std::size_t>(maxTrustFileBytes)) {
        contents.fault = tooLarge();
    }
    contents.bytes.resize(contents.fault.empty() ? filled : 0);
    return contents;
}

/// The certificates of a PEM text, written out again: a block that is no certificate, or the text around
/// them, never reaches a handshake. Null if there are none.
TrustedAuthorities certificatesOf(const std::string& text) {
    using Bio = UniqueHandle<BIO, BIO_free_all>;
    const Bio in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    const Bio out(BIO_new(BIO_s_mem()));
    if (!in || !out) {
        return nullptr;
    }
    int count = 0;
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        count += PEM_write_bio_X509(out.get(), certificate) == 1 ? 1 : 0;
        X509_free(certificate);
    }
    // The end of the text leaves an error of its own on this thread's queue.
    ERR_clear_error();
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    if (count == 0 || size <= 0) {
        return nullptr;
    }
    return std::make_shared<const std::string>(data, static_cast<std::size_t>(size));
}

/// Thread "tls-trust".
TrustedAuthorities refresh(const std::string& caFile) {
    if (const auto authorities = unchanged(caFile)) {
        return *authorities;
    }
    Contents read = caFile.empty() ? Contents() : readTrustFile(caFile);
    std::optional<Trust> previous;
    {
        const std::scoped_lock lock(mutex);
        previous = last;
    }
    Trust trust{caFile, read.stamp, read.stamp && read.stamp->hasSettled(), read.fault, read.bytes, nullptr};
    if (!read.fault.empty() && (!previous || previous->caFile != caFile || previous->fault != read.fault)) {
        logStoreProblem("The file that \"tls.caFile\" names adds no authority: " + caFile + " is " +
                        read.fault);
    }
    if (previous && previous->caFile == caFile && previous->contents == read.bytes) {
        trust.authorities = previous->authorities;
    } else {
        trust.authorities = certificatesOf(read.bytes);
    }
    const std::scoped_lock lock(mutex);
    last = trust;
    return trust.authorities;
}

}  // namespace

void withTrustedAuthorities(std::function<void(const TrustedAuthorities&)> ready) {
    const std::string caFile = namedFile();
    if (const auto authorities = unchanged(caFile)) {
        ready(*authorities);
        return;
    }
    readers().post([caFile, ready = std::move(ready)] { ready(refresh(caFile)); });
}

TrustedAuthorities trustedAuthorities() {
    const std::string caFile = namedFile();
    if (const auto authorities = unchanged(caFile)) {
        return *authorities;
    }
    TrustedAuthorities authorities;
    readers().sync([&] { authorities = refresh(caFile); });
    return authorities;
}

std::string tlsTrustFileFault(const std::string& path) {
    struct stat status {};
    std::string fault;
    if (const int descriptor = openWithoutWaiting(path, status, fault); descriptor >= 0) {
        close(descriptor);
    } else if (fault.empty()) {
        fault = "missing";
    }
    return fault;
}

}  // namespace platform::net
