// What every HTTPS client of the app trusts: the system's authorities, and those that the file named by the
// setting "tls.caFile" holds, as that file is now. Any thread.
#pragma once

#include <QSslConfiguration>

namespace ui {

/// For a request over HTTPS. The file is read each time, which takes microseconds, and parsed again only
/// when the setting names another file or the file holds something else, since parsing takes milliseconds
/// and a page may start many requests at once. Its time would not tell: a copy that keeps the time, or a
/// rewrite within one tick of the file system's clock, leaves it as it was. A file that cannot be read adds
/// no authority.
QSslConfiguration trustedTlsConfiguration();

}  // namespace ui
