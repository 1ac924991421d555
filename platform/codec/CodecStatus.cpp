/*
 * Keeps one pending status and a count for each codec step, in a table that the whole process
 * shares under one mutex.
 */
#include "platform/codec/CodecStatus.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Injections {
    struct Entry {
        CodecStatus status = CodecStatus::ok;
        int count = 0;
    };
    std::mutex mutex;
    std::map<CodecStep, Entry> byStep;
};

Injections& injections() {
    // Never deleted, so it stays usable while other static objects are destroyed.
    static auto* const instance = new Injections;
    return *instance;
}

}  // namespace

void injectCodecStatus(CodecStep step, CodecStatus status, int count) {
    const std::lock_guard lock(injections().mutex);
    injections().byStep[step] = {status, count};
}

CodecStatus takeInjectedStatus(CodecStep step) {
    const std::lock_guard lock(injections().mutex);
    // A step not seen before gets an entry with count 0, hence ok.
    Injections::Entry& entry = injections().byStep[step];
    if (entry.count <= 0) {
        return CodecStatus::ok;
    }
    --entry.count;
    return entry.status;
}

}  // namespace platform
