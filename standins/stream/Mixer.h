// One mixed stream: ffmpeg pulls the inputs, composes their rectangles, sums their sound and publishes the
// result. It starts again whenever it ends, for instance while the target's name is still in use.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace standins {

struct MixLayout {
    struct Input {
        std::string url;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;

        bool operator==(const Input&) const = default;
    };

    std::vector<Input> inputs;  ///< The lowest layer first; at least one.
    std::string targetUrl;
    int width = 0;
    int height = 0;
    int frameRate = 0;
    int bitrate = 0;

    bool operator==(const MixLayout&) const = default;
};

class Mixer {
public:
    explicit Mixer(const MixLayout& layout);

    /// Of the lowest layer, without which there is no mix.
    const std::string& baseUrl() const { return layout_.inputs.front().url; }
    const MixLayout& layout() const { return layout_; }

private:
    const MixLayout layout_;
    std::jthread thread_;
};

}  // namespace standins
