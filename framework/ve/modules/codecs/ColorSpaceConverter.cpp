/*
 * Offers two converters behind one interface. The libyuv one looks the pair of formats up in a
 * constant table, whose entries wrap library routines of different signatures as functions of one
 * type. The other hands the work to CVideoConverter. With either, SetFormat chooses the conversion
 * and Convert then runs it on each picture.
 */
#include "framework/ve/modules/codecs/ColorSpaceConverter.h"

#include <algorithm>
#include <mutex>

#include <libyuv.h>

extern "C" {
#include <libavutil/log.h>
}

#include "framework/ve/modules/codecs/VideoConverter.h"

namespace AVE {
namespace {

using Strides = std::array<int, 4>;

// Only borrows the planes and strides, so it must not outlive the call it is built for.
struct Conversion {
    const Planes& from;
    const Strides& fromStrides;
    const Planes& to;
    const Strides& toStrides;
    int width;
    int height;
};

template <int planeCount>
auto planeArguments(const Planes& planes, const Strides& strides) {
    // Expands the plane indices at compile time into one flat tuple: two planes give planes[0],
    // strides[0], planes[1], strides[1].
    return [&]<std::size_t... plane>(std::index_sequence<plane...>) {
        return std::tuple_cat(std::tuple(planes[plane], strides[plane])...);
    }
    (std::make_index_sequence<planeCount>());
}

// Every libyuv routine takes each source plane with its stride, each destination plane likewise, and the
// size.
template <auto routine, int sourcePlanes, int destinationPlanes>
int call(const Conversion& c) {
    // NV12ToI420, for instance, gets 2 source pairs, 3 destination pairs and the size: 4 + 6 + 2 =
    // 12 arguments.
    return std::apply(routine, std::tuple_cat(planeArguments<sourcePlanes>(c.from, c.fromStrides),
                                              planeArguments<destinationPlanes>(c.to, c.toStrides),
                                              std::tuple(c.width, c.height)));
}

// Writes BGRA, and then exchanges red and blue in place.
template <int (*toBgra)(const Conversion&)>
int viaBgra(const Conversion& c) {
    // The exchange needs no second buffer, because source and destination are the same plane. It
    // is skipped if the first step fails.
    return toBgra(c) != 0
               ? -1
               : libyuv::ARGBToABGR(c.to[0], c.toStrides[0], c.to[0], c.toStrides[0], c.width, c.height);
}

struct Routine {
    CodecId from;
    CodecId to;
    int (*convert)(const Conversion&);
};

// libyuv names a packed format by its bytes in a little-endian word: its ARGB is our BGRA.
using enum CodecId;
// A pair that is not listed is refused. A plain copy ignores the order of the bytes within a
// pixel, which is why ARGBCopy also serves rgba.
constexpr std::array kTable = {
    Routine{rgb24, rgba, viaBgra<call<libyuv::RGB24ToARGB, 1, 1>>},
    Routine{rgb24, i420, call<libyuv::RGB24ToI420, 1, 3>},
    Routine{bgra, bgra, call<libyuv::ARGBCopy, 1, 1>},
    Routine{bgra, i420, call<libyuv::ARGBToI420, 1, 3>},
    Routine{rgba, rgba, call<libyuv::ARGBCopy, 1, 1>},
    Routine{rgba, i420, call<libyuv::ABGRToI420, 1, 3>},
    Routine{yuy2, bgra, call<libyuv::YUY2ToARGB, 1, 1>},
    Routine{yuy2, i420, call<libyuv::YUY2ToI420, 1, 3>},
    Routine{nv12, i420, call<libyuv::NV12ToI420, 2, 3>},
    Routine{nv21, rgba, viaBgra<call<libyuv::NV21ToARGB, 2, 1>>},
    Routine{nv21, i420, call<libyuv::NV21ToI420, 2, 3>},
    Routine{i420, rgb24, call<libyuv::I420ToRGB24, 3, 1>},
    Routine{i420, bgra, call<libyuv::I420ToARGB, 3, 1>},
    Routine{i420, rgba, call<libyuv::I420ToABGR, 3, 1>},
    Routine{i420, yuy2, call<libyuv::I420ToYUY2, 3, 1>},
    Routine{i420, nv12, call<libyuv::I420ToNV12, 3, 2>},
    Routine{i420, i420, call<libyuv::I420Copy, 3, 3>},
};

class LibYuvConverter : public CColorSpaceConverter {
public:
    int SetFormat(const VideoFormat& source, const VideoFormat& destination) override {
        const auto found = std::ranges::find_if(kTable, [&](const Routine& routine) {
            return routine.from == source.codec && routine.to == destination.codec;
        });
        if (found == kTable.end()) {
            return -1;
        }
        // Points into the constant table, so nothing is owned. A refused pair returns before this
        // and leaves the earlier setting in force.
        routine_ = found;
        source_ = source;
        destination_ = destination;
        return 0;
    }

    int Convert(const Planes& source, const Planes& destination) override {
        // Differing sizes are cropped, not scaled: 1280x720 into 640x360 converts the top left
        // 640x360 pixels. Copies within one packed format also insist on equal heights.
        const bool isCopy = source_.codec == destination_.codec && source_.codec != i420;
        if (!routine_ || (isCopy && source_.height != destination_.height)) {
            return -1;
        }
        return routine_->convert({source, source_.strides, destination, destination_.strides,
                                  std::min(source_.width, destination_.width),
                                  std::min(source_.height, destination_.height)});
    }

private:
    const Routine* routine_ = nullptr;
    VideoFormat source_;
    VideoFormat destination_;
};

class LibScaleConverter : public CColorSpaceConverter {
public:
    int SetFormat(const VideoFormat& source, const VideoFormat& destination) override {
        return source.codec == argb || destination.codec == argb ? -1
                                                                 : converter_.SetFormat(source, destination);
    }

    int Convert(const Planes& source, const Planes& destination) override {
        return converter_.Convert(source, destination);
    }

private:
    CVideoConverter converter_;
};

}  // namespace

std::unique_ptr<CColorSpaceConverter> CColorSpaceConverter::Create(Kind kind) {
    if (kind == Kind::libYuv) {
        return std::make_unique<LibYuvConverter>();
    }
    return std::make_unique<LibScaleConverter>();
}

int CFfmpeg::Init() {
    static std::once_flag once;
    // The log level is global to the process. call_once lets concurrent callers set it just once,
    // and later calls leave it alone.
    std::call_once(once, av_log_set_level, AV_LOG_QUIET);
    return 0;
}

}  // namespace AVE
