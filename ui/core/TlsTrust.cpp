#include "ui/core/TlsTrust.h"

#include <QFile>
#include <QSslCertificate>
#include <mutex>
#include <optional>

#include "platform/storage/Settings.h"

namespace ui {

QSslConfiguration trustedTlsConfiguration() {
    struct Read {
        QString caFile;
        QByteArray contents;
        QSslConfiguration configuration;
    };
    static std::mutex mutex;
    static std::optional<Read> last;

    const QString caFile = QString::fromStdString(platform::settings().text("tls.caFile"));
    QByteArray contents;
    if (QFile file(caFile); !caFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        contents = file.readAll();
    }
    const std::scoped_lock lock(mutex);
    if (!last || last->caFile != caFile || last->contents != contents) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Qt looks the system's authorities up as a handshake needs them, until a configuration is given
        // authorities of its own, even none; from then on it trusts those alone. So they are listed with the
        // file's, and a file that holds none leaves the configuration alone.
        if (const auto added = QSslCertificate::fromData(contents, QSsl::Pem); !added.isEmpty()) {
            // Reading them takes a few hundred milliseconds, and they do not change while the app runs.
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            configuration.setCaCertificates(system + added);
        }
        last = Read{caFile, contents, configuration};
    }
    return last->configuration;
}

}  // namespace ui
