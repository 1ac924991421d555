// An X server without a monitor, black at first, on a free display. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/Geometry.h"

namespace test {

class XServer {
public:
    /// Runs when it returns; throws std::runtime_error if it cannot.
    explicit XServer(platform::Size size);
    ~XServer();

    /// Such as ":1".
    const std::string& display() const;
    /// Colours are 0xRRGGBB.
    void showWindow(platform::Rect frame, std::uint32_t colour);
    std::uint32_t colourAt(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace test
