/*
 * Puts a relay in front of the ingest as the one edge the dispatchers name, then finds numbers in
 * the bytes that the relay's first client sent.
 */
#include "tests/tours/IngestTap.h"

#include <QtEndian>

#include "tests/support/media/RtmpWire.h"

namespace test {

IngestTap::IngestTap(standins::World& world) : relay_(world.ingest.port()) {
    world.dispatchers.setEdges({"127.0.0.1:" + std::to_string(relay_.port())});
}

std::optional<double> IngestTap::metadata(const std::string& key) const {
    constexpr char numberMarker = 0;
    constexpr std::size_t longestMessage = 512;
    const std::string sent = metaDataIn(relay_.sentByClient(0), longestMessage);
    // In AMF0 a zero byte marks a number, and its eight big-endian bytes follow.
    const std::string label = key + numberMarker;
    const std::size_t at = sent.find(label);
    if (at == std::string::npos || sent.size() < at + label.size() + sizeof(double)) {
        return std::nullopt;
    }
    return qFromBigEndian<double>(sent.data() + at + label.size());
}

}  // namespace test
