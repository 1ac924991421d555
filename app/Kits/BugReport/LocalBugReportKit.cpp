// Bug reporting that stays on this machine: every call becomes a line of caches/kits/bug-report.jsonl.

#include "app/Kits/BugReport/BugReportKit.h"
#include "app/Kits/CallRecord.h"

namespace kx {
namespace {

class LocalBugReportKit : public BugReportKit {
public:
    void start(const QString& appKey, Invocation invocation) override {
        record_.write("start", {{"appKey", CallRecord::fingerprint(appKey)},
                                {"invocation", static_cast<int>(invocation)}});
    }

private:
    CallRecord record_{"bug-report"};
};

}  // namespace

BugReportKit& bugReportKit() {
    static auto* kit = new LocalBugReportKit;
    return *kit;
}

}  // namespace kx
