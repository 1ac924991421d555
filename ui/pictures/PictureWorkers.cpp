/*
 * Hands jobs in turn to a fixed set of serial queues. A job makes two hops: its work runs on a
 * worker, then the function it returned runs on the main queue.
 */
#include "ui/pictures/PictureWorkers.h"

#include <QCoreApplication>

#include "platform/core/MainQueue.h"

namespace ui {

PictureWorkers& PictureWorkers::shared() {
    static auto* instance = new PictureWorkers(QCoreApplication::instance());
    return *instance;
}

PictureWorkers::PictureWorkers(QObject* parent) : QObject(parent) {
    for (int index = 0; index < threadCount; ++index) {
        threads_[index] = std::make_unique<platform::SerialQueue>("pictures " + std::to_string(index + 1));
    }
}

int PictureWorkers::nextThread() {
    const int thread = next_;
    next_ = (next_ + 1) % threadCount;
    return thread;
}

void PictureWorkers::run(QObject* owner, std::function<platform::Job()> work, int thread) {
    if (thread < 0 || thread >= threadCount) {
        thread = nextThread();
    }
    // The pointer is made here, on the owner's thread, and only moved on the worker.
    threads_[thread]->post([work = std::move(work), alive = QPointer(owner)]() mutable {
        // The owner is checked only here, so work whose owner has gone still runs and just its
        // result is dropped.
        platform::mainQueue().post([then = work(), alive = std::move(alive)] {
            if (alive) {
                then();
            }
        });
    });
}

// Moving the state in lets its last reference go on the worker, provided the caller keeps no copy.
void PictureWorkers::release(int thread, std::shared_ptr<void> state) {
    threads_[thread]->post([state = std::move(state)]() mutable { state.reset(); });
}

}  // namespace ui
