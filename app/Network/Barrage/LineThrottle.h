// Lets a console line of each kind through at most once a second, and counts those it holds back, so that
// a server that floods the client with one command costs it a line a second, not a line a command. Main
// thread.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/core/Clock.h"

namespace kx {

class LineThrottle {
public:
    static constexpr auto interval = std::chrono::seconds(1);
    /// The kinds of line that are told apart; a server that names a new one with each command shares one
    /// count among those beyond it.
    static constexpr qsizetype maxKinds = 256;

    /// The events of the kind, `count` of them, as of `now`. Empty while the kind's line is held back;
    /// else how many events the line stands for: these and all held back since the last line.
    std::optional<std::uint64_t> pass(const QString& kind, platform::TimePoint now, std::uint64_t count = 1);

private:
    struct Kind {
        platform::TimePoint lastLine;
        std::uint64_t heldBack = 0;
    };

    /// Forgets the kinds that have had nothing held back for an interval, to make room.
    void prune(platform::TimePoint now);

    QHash<QString, Kind> kinds_;
};

}  // namespace kx
