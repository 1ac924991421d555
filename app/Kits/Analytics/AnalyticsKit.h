// What the app asks of a usage analytics service. Main thread.
#pragma once

#include <QJsonObject>
#include <QString>

namespace kx {

class AnalyticsKit {
public:
    struct Configuration {
        QString appKey;
        bool crashReportEnabled = true;
    };

    virtual ~AnalyticsKit() = default;

    virtual void start(const Configuration& configuration) = 0;
    virtual void setCrashReportEnabled(bool enabled) = 0;
    virtual void setAppVersion(const QString& version) = 0;

    /// `label` may be absent.
    virtual void event(const QString& id, const QString& label) = 0;
    virtual void eventWithAttributes(const QString& id, const QJsonObject& attributes) = 0;
    virtual void beginPageView(const QString& name) = 0;
    virtual void endPageView(const QString& name) = 0;
};

/// The kit that this build uses.
AnalyticsKit& analyticsKit();

}  // namespace kx
