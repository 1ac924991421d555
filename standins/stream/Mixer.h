// One mixed stream: it composes its inputs' latest pictures into their rectangles, sums their sound, and
// publishes the result to its target at its frame rate. A new layout takes effect at the next picture: the
// publish and its encoders go on, and an input that the stream service already plays shows at once. The
// publish starts at once, and again whenever the target refuses or drops it, for instance while the target's
// name is still in use; its first picture is the first that the lowest layer has.
//
// Its methods may be called from any thread; it composes and publishes on a thread of its own.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standins/stream/MixInput.h"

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
    /// Whether the two publish the same stream, whatever they show in it.
    bool sameOutput(const MixLayout& other) const {
        return targetUrl == other.targetUrl && width == other.width && height == other.height &&
               frameRate == other.frameRate && bitrate == other.bitrate;
    }
};

class Mixer {
public:
    /// Open inputs, by address. Those that a layout names and this lacks the mixer opens itself.
    using Inputs = std::map<std::string, std::shared_ptr<MixInput>>;

    explicit Mixer(const MixLayout& layout, const Inputs& inputs = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    /// Of the lowest layer, without which there is no mix.
    std::string baseUrl() const;
    MixLayout layout() const;
    /// Shows `layout` from the next picture on; it must have the same output as the present one.
    void change(const MixLayout& layout, const Inputs& inputs = {});

    /// An input in its place.
    struct Layer {
        std::shared_ptr<MixInput> input;
        MixLayout::Input place;
    };

private:
    static std::vector<Layer> layersOf(const MixLayout& layout, const Inputs& inputs,
                                       const std::vector<Layer>& current);
    std::vector<Layer> layers() const;
    void run(const std::stop_token& stop);

    mutable std::mutex mutex_;
    MixLayout layout_;
    std::vector<Layer> layers_;
    std::jthread thread_;  // Last, so that it ends before the rest goes.
};

}  // namespace standins
