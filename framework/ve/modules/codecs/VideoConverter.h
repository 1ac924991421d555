// Copies planes between equal formats, and scales and converts all others with libswscale.
// One thread at a time.
#pragma once

#include <memory>

#include "framework/ve/modules/codecs/RawVideo.h"

struct SwsContext;

namespace AVE {

class CVideoConverter {
public:
    /// After a failure Convert does nothing.
    int SetFormat(const VideoFormat& source, const VideoFormat& destination);
    int Convert(const Planes& source, const Planes& destination);

private:
    VideoFormat source_;
    VideoFormat destination_;
    bool copies_ = false;
    std::shared_ptr<SwsContext> scaler_;
};

}  // namespace AVE
