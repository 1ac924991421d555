// The engine's log. A line carries its own level word and module name: "[INFO] venc -- ...\n". Any thread.
#pragma once

#include <functional>
#include <string>

#include "framework/xplatform/common/Format.h"

namespace AVE {

class CLog {
public:
    enum class Level { debug = 0, runTime = 1 };
    using Sink = std::function<void(int level, const std::string& line)>;

    /// Without a sink, lines are dropped. The sink is called for one line at a time.
    static void SetSink(Sink sink);

    template <typename... Args>
    static void DBG(kelu::FormatText<Args...> format, const Args&... args) {
        Write(Level::debug, kelu::format(format, args...));
    }

    template <typename... Args>
    static void RT(kelu::FormatText<Args...> format, const Args&... args) {
        Write(Level::runTime, kelu::format(format, args...));
    }

private:
    static void Write(Level level, const std::string& line);
};

}  // namespace AVE
