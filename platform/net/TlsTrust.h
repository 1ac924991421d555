// What every HTTPS client of the app trusts: the system's authorities, and those that the file named by the
// setting "tls.caFile" holds, as that file is now. Any thread may ask; the files are read on the thread
// "tls-trust", never on the asker's.
//
// The system's authorities are the web client's own default, which it reads itself; what this adds is the
// file's authorities, as PEM text that holds only the certificates that the file's text made. The file is
// read again only when it has changed: when its device, inode, size, modification or change time differ. A
// change within the file system's clock tick of the last read would leave all of these as they were, so a
// file changed in the last second is read each time until it has settled.
//
// Only a regular file of at most maxTrustFileBytes serves: a FIFO or a device would block its reader, and a
// file of many megabytes would cost seconds of parsing and a slower handshake for every connection. A file
// that does not serve adds no authority, and one line of the store log says why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::net {

/// The system's own bundle, of about 140 authorities, is a few hundred kilobytes.
constexpr std::int64_t maxTrustFileBytes = 1 << 20;

/// The setting's authorities as PEM; null when the file adds none, so that the system's alone serve.
using TrustedAuthorities = std::shared_ptr<const std::string>;

/// For a request over HTTPS. `ready` runs within the call when nothing has changed since the last read,
/// else on the thread "tls-trust" once the file has been read; it must only hand the answer on. Any thread.
void withTrustedAuthorities(std::function<void(const TrustedAuthorities&)> ready);

/// As above, for a thread that may wait for the reading. Not the main thread, but tests.
TrustedAuthorities trustedAuthorities();

/// Why `path` cannot serve as the trust file, to follow "it is", such as "not a regular file"; empty if it
/// can. It opens the file without reading it, and without waiting for a writer. Any thread.
std::string tlsTrustFileFault(const std::string& path);

}  // namespace platform::net
