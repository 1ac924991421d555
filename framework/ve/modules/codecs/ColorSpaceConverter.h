// Converts pictures between the engine's raw formats. One thread at a time.
#pragma once

#include <memory>

#include "framework/ve/modules/codecs/RawVideo.h"

namespace AVE {

class CColorSpaceConverter {
public:
    enum class Kind {
        libYuv = 0,    ///< Fast, for a fixed set of pairs; it never scales.
        libScale = 1,  ///< Any pair but those with ARGB, and any sizes.
    };

    static std::unique_ptr<CColorSpaceConverter> Create(Kind kind);
    virtual ~CColorSpaceConverter() = default;

    /// -1 for a pair that it cannot convert.
    virtual int SetFormat(const VideoFormat& source, const VideoFormat& destination) = 0;
    /// 0 for success.
    virtual int Convert(const Planes& source, const Planes& destination) = 0;
};

struct CFfmpeg {
    /// Keeps FFmpeg from writing to the console. Any thread.
    static int Init();
};

}  // namespace AVE
