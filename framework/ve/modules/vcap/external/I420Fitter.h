// Brings an app's frames to the encoded size in I420: cut from their middle to the right shape, turned,
// and then scaled if need be. One thread at a time.
#pragma once

#include "framework/ve/modules/vcap/plugins/VideoCapture.h"

namespace AVE {

class I420Fitter {
public:
    /// False for a format that is unknown or that the data is too short for.
    bool fit(std::span<const std::uint8_t> data, const VideoCaptureFormat& format,
             platform::PixelBuffer& target);

    /// The size of the cut, after its turn. A side that is cut is a multiple of 8.
    static platform::Size intermediateSize(const VideoCaptureFormat& format, platform::Size target);

private:
    platform::PixelBufferPtr intermediate_;
};

}  // namespace AVE
