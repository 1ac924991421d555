// Writes encoded pictures into an FLV file, so that ffprobe can judge a stream by its own reading of it
// rather than by the counts of what encoded it. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct FlvPicture {
    std::int64_t timeMs = 0;
    bool isKeyFrame = false;
    std::string units;  ///< NAL units, each behind its length in 4 bytes, big-endian.
};

/// A sequence header made of the bare parameter sets comes first, then a tag for each picture.
void writeFlv(const std::filesystem::path& file, const std::string& sps, const std::string& pps,
              const std::vector<FlvPicture>& pictures);

}  // namespace test
