// Analytics that stay on this machine: every call becomes a line of caches/kits/analytics.jsonl.

#include "app/Common/Extension/Json.h"
#include "app/Kits/Analytics/AnalyticsKit.h"
#include "app/Kits/CallRecord.h"

namespace kx {
namespace {

// Each method only shapes its arguments and passes them to the one CallRecord, so nothing is
// buffered or checked, such as whether a page view that ends was ever begun.
class LocalAnalyticsKit : public AnalyticsKit {
public:
    void start(const Configuration& configuration) override {
        // The record is plain text, so the key goes in as a fingerprint.
        record_.write("start", {{"appKey", CallRecord::fingerprint(configuration.appKey)},
                                {"crashReportEnabled", configuration.crashReportEnabled}});
    }

    void setCrashReportEnabled(bool enabled) override {
        record_.write("setCrashReportEnabled", {{"enabled", enabled}});
    }

    void setAppVersion(const QString& version) override {
        record_.write("setAppVersion", {{"version", version}});
    }

    void event(const QString& id, const QString& label) override {
        QJsonObject arguments{{"id", id}};
        safeSetValue(arguments, "label", label);
        record_.write("event", arguments);
    }

    void eventWithAttributes(const QString& id, const QJsonObject& attributes) override {
        // Noted under the same call name as event(); in the file the "attributes" key marks this
        // form.
        record_.write("event", {{"id", id}, {"attributes", attributes}});
    }

    void beginPageView(const QString& name) override { record_.write("beginPageView", {{"name", name}}); }

    void endPageView(const QString& name) override { record_.write("endPageView", {{"name", name}}); }

private:
    // The name becomes the file's stem, so changing it starts a new file.
    CallRecord record_{"analytics"};
};

}  // namespace

AnalyticsKit& analyticsKit() {
    // Created at the first call and never deleted, so it can be used until the process ends.
    static auto* kit = new LocalAnalyticsKit;
    return *kit;
}

}  // namespace kx
