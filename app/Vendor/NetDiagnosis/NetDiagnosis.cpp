#include "app/Vendor/NetDiagnosis/NetDiagnosis.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>

#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/device/Machine.h"

namespace kx {
namespace {

constexpr int rtmpPort = 1935;
constexpr int connectionsPerAddress = 4;
constexpr int connectTimeoutMs = 3000;

double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString millisecondsText(double milliseconds) {
    return fixedPoint(milliseconds, 1) + "ms";
}

QString joined(const QList<QHostAddress>& addresses) {
    QStringList texts;
    for (const QHostAddress& address : addresses) {
        texts.append(address.toString());
    }
    return texts.join(", ");
}

/// The checks that block.
struct Checks {
    QString host;
    quint16 port;
    std::stop_token stop;
    std::function<void(const QString& line)> report;

    void run() const {
        report("本机地址: " + joined(QNetworkInterface::allAddresses()));
        for (const QHostAddress& address : resolve()) {
            measure(address);
        }
    }

    QList<QHostAddress> resolve() const {
        QElapsedTimer timer;
        timer.start();
        // For an address, Qt would look for its name, which is slow and says nothing of the way there.
        const QHostAddress literal(host);
        const auto addresses = literal.isNull() ? QHostInfo::fromName(host).addresses() : QList{literal};
        const QString result = addresses.isEmpty() ? "解析失败" : joined(addresses);
        report(QString("\nDNS解析结果: %1 (%2)").arg(result, millisecondsText(elapsedMs(timer))));
        return addresses;
    }

    void measure(const QHostAddress& address) const {
        report(QString("\nTCP连接测试: %1 端口 %2").arg(address.toString()).arg(port));
        int connected = 0;
        double totalMs = 0;
        for (int attempt = 1; attempt <= connectionsPerAddress && !stop.stop_requested(); ++attempt) {
            QTcpSocket socket;
            socket.setProxy(QNetworkProxy::NoProxy);
            QElapsedTimer timer;
            timer.start();
            socket.connectToHost(address, port);
            const bool succeeded = socket.waitForConnected(connectTimeoutMs);
            const double tookMs = elapsedMs(timer);
            connected += succeeded ? 1 : 0;
            totalMs += succeeded ? tookMs : 0;
            const QString result =
                succeeded ? millisecondsText(tookMs) : "连接失败 (" + socket.errorString() + ")";
            report(QString("第%1次: %2").arg(attempt).arg(result));
        }
        const QString average = connected > 0 ? ", 平均 " + millisecondsText(totalMs / connected) : QString();
        report(QString("成功 %1/%2").arg(connected).arg(connectionsPerAddress) + average);
    }
};

}  // namespace

void NetDiagnosis::start() {
    if (subject_.domain.isEmpty()) {
        return;
    }
    stop();
    stopSource_ = {};
    log_.clear();
    onStarted();

    const QUrl target(subject_.domain.contains("://") ? subject_.domain : "rtmp://" + subject_.domain);
    const platform::DeviceFacts facts = platform::machine().facts.get();
    record("应用code: " + subject_.appCode);
    record("应用名称: " + subject_.appName);
    record("用户: " + subject_.userId);
    record(
        QString::fromStdString("系统: " + facts.systemName + " " + facts.systemVersion + " " + facts.model));
    record("\n诊断域名: " + target.host());
    if (platform::machine().reachability.get() == platform::Reachability::none) {
        record("当前主机未联网, 请检查网络");
        onEnded(log_);
        return;
    }

    const auto step = run_.bind([this](const QString& line) { record(line); });
    const auto end = run_.bind([this] {
        record("\n网络诊断结束");
        onEnded(log_);
    });
    const Checks checks{
        target.host(), static_cast<quint16>(target.port(rtmpPort)), stopSource_.get_token(),
        [step](const QString& line) { platform::mainQueue().post(std::bind_front(step, line)); }};
    platform::runInBackground([checks, end] {
        checks.run();
        platform::mainQueue().post(end);
    });
}

void NetDiagnosis::stop() {
    stopSource_.request_stop();
    run_.revoke();
}

void NetDiagnosis::printLog() const {
    logLine(log_);
}

void NetDiagnosis::record(const QString& line) {
    log_ += line + '\n';
    onStep(line + '\n');
}

}  // namespace kx
