// What every HTTPS client of the app trusts: the system's authorities, and those that the file named by the
// setting "tls.caFile" holds, as that file is now. Any thread may ask; the files are read on the thread
// "tls-trust", never on the asker's.
//
// The system's authorities take a hundred milliseconds or more to read, and are read once, and only if the
// file holds authorities of its own. The file is read again only when it has changed: when its device, inode,
// size, modification or change time differ. A change within the file system's clock tick of the last read
// would leave all of these as they were, so a file changed in the last second is read each time until it has
// settled.
//
// Only a regular file of at most maxTrustFileBytes serves: a FIFO or a device would block its reader, and a
// file of many megabytes would cost seconds of parsing and a slower handshake for every connection. A file
// that does not serve adds no authority, and one line says why.
#pragma once

#include <QString>
#include <functional>

class QObject;
class QSslConfiguration;

namespace ui {

/// The system's own bundle, of about 140 authorities, is a few hundred kilobytes.
constexpr qint64 maxTrustFileBytes = 1 << 20;

/// For a request over HTTPS. `ready` runs on the main queue unless `owner` has gone: within the call when
/// nothing has changed since the last read, else once the files have been read. Main thread.
void withTrustedTlsConfiguration(QObject* owner, std::function<void(const QSslConfiguration&)> ready);

/// As above, for a thread that may wait for the reading. Not the main thread, but tests.
QSslConfiguration trustedTlsConfiguration();

/// Why `path` cannot serve as the trust file, to follow "it is", such as "not a regular file"; empty if it
/// can. It opens the file without reading it, and without waiting for a writer. Any thread.
QString tlsTrustFileFault(const QString& path);

}  // namespace ui
