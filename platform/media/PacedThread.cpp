#include "platform/media/PacedThread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/core/SerialQueue.h"

namespace platform {

PacedThread::PacedThread(std::string name, MediaClock::duration patience, Step step)
    : thread_([name = std::move(name), patience, step = std::move(step)](const std::stop_token& stop) {
          setThreadName(name);
          std::mutex mutex;
          std::condition_variable_any stopped;
          MediaClock::time_point due = MediaClock::now();
          while (!stop.stop_requested()) {
              due += step(due);
              if (const auto now = MediaClock::now(); now - due > patience) {
                  due = now;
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
