// Thins a source's frames out to a frame rate. Any thread.
#pragma once

#include <mutex>

#include "framework/ve/engine/base/MemDataBlock.h"

namespace AVE {

class CFrameRateControl {
public:
    CFrameRateControl() { SetFrameRate(15); }

    /// Held within 1 to 60.
    void SetFrameRate(int framesPerSecond);

    /// Whether to send the frame of that time.
    bool UpdateFrame(Ticks time);

private:
    std::mutex mutex_;
    Ticks interval_{};
    Ticks lastFrame_{};
    Ticks lastSent_{};
    Ticks error_{};
    int linesToLog_ = 0;
};

}  // namespace AVE
