// Listens in on the first publish, for what the ingest's recording leaves out. Make it before the preparation
// page asks the dispatchers, and keep it until the live has ended. Main thread.
#pragma once

#include <optional>

#include "standins/base/Relay.h"
#include "standins/world/World.h"

namespace test {

class IngestTap {
public:
    explicit IngestTap(standins::World& world);

    /// A number of the stream's "onMetaData".
    std::optional<double> metadata(const std::string& key) const;

private:
    standins::Relay relay_;
};

}  // namespace test
