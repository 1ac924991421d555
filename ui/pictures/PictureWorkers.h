// The threads that decode pictures, so that no file from outside holds the main thread, and only a few at a
// time: the pictures of a busy room wait their turn instead of taking every core. Jobs are handed out on
// the main thread; their results come back on the main queue.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

#include "platform/core/SerialQueue.h"

namespace ui {

class PictureWorkers : public QObject {
public:
    static constexpr int threadCount = 2;

    /// Lives as long as the application object; its threads finish the jobs they have before it goes.
    static PictureWorkers& shared();

    /// Runs `work` on a worker (on `thread` when it is one of threadCount, else on the next in turn); what
    /// it returns then runs on the main queue, if `owner` still lives. `work` must not touch what the main
    /// thread holds, beyond what it was given.
    void run(QObject* owner, std::function<platform::Job()> work, int thread = -1);

    /// For work that keeps state of its own between jobs: it stays on the thread that made it.
    int nextThread();
    /// Drops `state` on `thread`, where it was made.
    void release(int thread, std::shared_ptr<void> state);

private:
    explicit PictureWorkers(QObject* parent);

    std::array<std::unique_ptr<platform::SerialQueue>, threadCount> threads_;
    int next_ = 0;
};

}  // namespace ui
