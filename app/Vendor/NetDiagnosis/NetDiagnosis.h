// Checks the way to a server: the local network, the name's addresses, and timed connections to each.
// Main thread; the checks run on a thread of their own and report through the main queue.
#pragma once

#include <QString>
#include <functional>
#include <stop_token>

#include "platform/core/Lifetime.h"

namespace kx {

class NetDiagnosis {
public:
    struct Subject {
        QString appCode;
        QString appName;
        QString userId;
        /// A host name or a push address, of which only the host and the port are used or shown.
        QString domain;
    };

    explicit NetDiagnosis(Subject subject) : subject_(std::move(subject)) {}
    ~NetDiagnosis() { stop(); }

    // All three must be set before start().
    std::function<void()> onStarted;
    /// The text ends in its own line break.
    std::function<void(const QString& text)> onStep;
    std::function<void(const QString& wholeLog)> onEnded;

    /// Replaces a run that is under way. Does nothing without a domain.
    void start();
    /// Nothing more is reported of the run.
    void stop();
    void printLog() const;

private:
    void record(const QString& line);

    const Subject subject_;
    QString log_;
    std::stop_source stopSource_;
    platform::Lifetime run_;
};

}  // namespace kx
