// Named stopwatches, in milliseconds. Main thread.
#pragma once

#include <QString>
#include <map>
#include <optional>

namespace kx {

class AppProfileTimer {
public:
    static AppProfileTimer& shareInstance();

    /// Since 1970.
    static double currentTime();

    /// A repeated call replaces the earlier mark.
    void start(const QString& name);
    void stop(const QString& name);

    /// 0, with a console line, unless the stopwatch was started and stopped.
    double getElapsedTime(const QString& name) const;

    void clear(const QString& name);
    void clearAll();

private:
    struct Marks {
        std::optional<double> startMs;
        std::optional<double> endMs;
    };

    std::map<QString, Marks> timers_;
};

}  // namespace kx
