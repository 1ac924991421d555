#include "platform/media/PacedThread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/core/SerialQueue.h"

namespace platform {
namespace {

/// The first moment of the steps' rhythm that is not earlier than `now`. Starting afresh at `now` would move
/// every later step off the rhythm of those before by a fraction of a step: a picture stamped with its step
/// would no longer fall into the frame slot that a player counts it in.
MediaClock::time_point skipMissedSteps(MediaClock::time_point due, MediaClock::duration stride,
                                       MediaClock::time_point now) {
    if (stride <= MediaClock::duration::zero()) {
        return now;
    }
    const auto missed = (now - due + stride - MediaClock::duration(1)) / stride;
    return due + missed * stride;
}

}  // namespace

PacedThread::PacedThread(std::string name, MediaClock::duration patience, Step step)
    : thread_([name = std::move(name), patience, step = std::move(step)](const std::stop_token& stop) {
          setThreadName(name);
          std::mutex mutex;
          std::condition_variable_any stopped;
          MediaClock::time_point due = MediaClock::now();
          while (!stop.stop_requested()) {
              const MediaClock::duration stride = step(due);
              due += stride;
              if (const auto now = MediaClock::now(); now - due > patience) {
                  due = skipMissedSteps(due, stride, now);
              }
              std::unique_lock lock(mutex);
              stopped.wait_until(lock, stop, due, [] { return false; });
          }
      }) {}

PacedThread::~PacedThread() {
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.request_stop();
        thread_.detach();
    }
}

}  // namespace platform
