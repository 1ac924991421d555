#include "app/Network/Api/Client/TlsTrust.h"

#include <QFile>
#include <QSslCertificate>
#include <mutex>
#include <optional>

#include "app/Common/Extension/Text.h"

namespace kx {

QSslConfiguration trustedTlsConfiguration() {
    struct Read {
        QString caFile;
        QByteArray contents;
        QSslConfiguration configuration;
    };
    static std::mutex mutex;
    static std::optional<Read> last;

    const QString caFile = textSetting("tls.caFile");
    QByteArray contents;
    if (QFile file(caFile); !caFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        contents = file.readAll();
    }
    const std::scoped_lock lock(mutex);
    if (!last || last->caFile != caFile || last->contents != contents) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromData(contents, QSsl::Pem));
        last = Read{caFile, contents, configuration};
    }
    return last->configuration;
}

}  // namespace kx
