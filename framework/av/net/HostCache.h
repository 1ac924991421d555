// The system's resolver behind a cache. Any thread.
//
// Only the first look-up of a name blocks: an old answer is served while the task "dns" refreshes it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/av/net/Common.h"
#include "framework/xplatform/common/Network.h"
#include "framework/xplatform/net/DataCollector.h"

namespace KELU::AV {

class HostCache {
public:
    HostCache(CKELUTaskBase& refreshTask, DataCollector& collector)
        : refreshTask_(refreshTask), collector_(collector) {}

    std::vector<HostAddress> Resolve(const std::string& host, bool* fromCache);
    void Clear();

private:
    struct Entry {
        std::vector<HostAddress> addresses;
        std::uint64_t checkedAtMs = 0;
    };

    std::vector<HostAddress> LookUp(const std::string& host);

    CKELUTaskBase& refreshTask_;
    DataCollector& collector_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    CKeluQueueRunner runner_;
};

}  // namespace KELU::AV
