// What the app asks of a bug and crash reporting service. Main thread.
#pragma once

#include <QString>

namespace kx {

class BugReportKit {
public:
    /// How a user calls up the report form.
    enum class Invocation { none = 0 };

    virtual ~BugReportKit() = default;

    virtual void start(const QString& appKey, Invocation invocation) = 0;
};

/// The kit that this build uses.
BugReportKit& bugReportKit();

}  // namespace kx
