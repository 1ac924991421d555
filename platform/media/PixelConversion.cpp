/*
 * Brings a picture into another format, size or orientation in steps that libyuv can do in one
 * call. In copyPixels a step changes either the format or the size; where more is needed,
 * copyThrough puts a scratch picture between and calls copyPixels for both halves. BGRA links
 * formats that have no direct conversion, and I420 stands in when NV12 or YUY2 is scaled. The
 * converting and turning functions draw their results from the caller's pool, while cropped copies
 * no pixels.
 */
#include "platform/media/PixelConversion.h"

#include <tuple>
#include <utility>

#include <libyuv.h>

// libyuv names packed formats by their bits in a word: its ARGB is our bgra, ABGR our rgba, BGRA our argb.

namespace platform {
namespace {

/// Calls a libyuv conversion, whose arguments are the planes of both pictures followed by their size.
template <int fromPlanes, int toPlanes, auto conversion>
void convertWith(const PixelBuffer& from, PixelBuffer& to) {
    // Yields a flat list of data and stride pairs. NV12 to BGRA gets Y, UV and BGRA, each with its
    // stride, then the size of `from`, so both pictures must be equally large.
    const auto planesOf = []<int... plane>(auto& buffer, std::integer_sequence<int, plane...>) {
        return std::tuple_cat(std::tuple(buffer.data(plane), buffer.stride(plane))...);
    };
    std::apply(conversion, std::tuple_cat(planesOf(from, std::make_integer_sequence<int, fromPlanes>()),
                                          planesOf(to, std::make_integer_sequence<int, toPlanes>()),
                                          std::tuple(from.width(), from.height())));
}

struct Conversion {
    PixelFormat from;
    PixelFormat to;
    void (*run)(const PixelBuffer&, PixelBuffer&);
};

using enum PixelFormat;

// Every format to and from BGRA, through which the remaining pairs go.
constexpr Conversion conversions[] = {
    {rgba, bgra, convertWith<1, 1, libyuv::ABGRToARGB>}, {bgra, rgba, convertWith<1, 1, libyuv::ARGBToABGR>},
    {argb, bgra, convertWith<1, 1, libyuv::BGRAToARGB>}, {bgra, argb, convertWith<1, 1, libyuv::ARGBToBGRA>},
    {nv12, bgra, convertWith<2, 1, libyuv::NV12ToARGB>}, {bgra, nv12, convertWith<1, 2, libyuv::ARGBToNV12>},
    {i420, bgra, convertWith<3, 1, libyuv::I420ToARGB>}, {bgra, i420, convertWith<1, 3, libyuv::ARGBToI420>},
    {yuy2, bgra, convertWith<1, 1, libyuv::YUY2ToARGB>}, {bgra, yuy2, convertWith<1, 1, libyuv::ARGBToYUY2>},
    {nv12, i420, convertWith<2, 3, libyuv::NV12ToI420>}, {i420, nv12, convertWith<3, 2, libyuv::I420ToNV12>},
    {yuy2, i420, convertWith<1, 3, libyuv::YUY2ToI420>}, {rgba, i420, convertWith<1, 3, libyuv::ABGRToI420>},
};

/// For the steps in between.
PixelBufferPool& scratchPool() {
    static auto* const pool = new PixelBufferPool;
    return *pool;
}

void copyThrough(const PixelBuffer& from, PixelFormat format, Size size, PixelBuffer& to) {
    const PixelBufferPtr between = scratchPool().acquire(format, size);
    // Either half may split again: NV12 at 1920x1080 to BGRA at 640x360 becomes I420 at 1920x1080,
    // then I420 at 640x360, then BGRA.
    copyPixels(from, *between);
    copyPixels(*between, to);
}

void convertFormat(const PixelBuffer& from, PixelBuffer& to) {
    if (from.format() == to.format()) {
        for (int plane = 0; plane < from.planeCount(); ++plane) {
            libyuv::CopyPlane(from.data(plane), from.stride(plane), to.data(plane), to.stride(plane),
                              from.rowBytes(plane), from.rowCount(plane));
        }
        return;
    }
    for (const Conversion& conversion : conversions) {
        if (conversion.from == from.format() && conversion.to == to.format()) {
            conversion.run(from, to);
            return;
        }
    }
    // Neither side is BGRA here, since the table has it both ways, so both halves find an entry
    // and the recursion ends: RGBA to NV12 runs as RGBA to BGRA to NV12.
    copyThrough(from, bgra, from.size(), to);
}

void scale(const PixelBuffer& from, PixelBuffer& to) {
    if (from.format() == i420) {
        libyuv::I420Scale(from.data(0), from.stride(0), from.data(1), from.stride(1), from.data(2),
                          from.stride(2), from.width(), from.height(), to.data(0), to.stride(0), to.data(1),
                          to.stride(1), to.data(2), to.stride(2), to.width(), to.height(),
                          libyuv::kFilterBilinear);
    } else {
        // Bilinear scaling treats the four bytes of a pixel alike, so their order does not matter.
        // copyPixels keeps NV12 and YUY2 away from here.
        libyuv::ARGBScale(from.data(), from.stride(), from.width(), from.height(), to.data(), to.stride(),
                          to.width(), to.height(), libyuv::kFilterBilinear);
    }
}

bool isYuv(PixelFormat format) {
    return format == i420 || format == nv12 || format == yuy2;
}

}  // namespace

void copyPixels(const PixelBuffer& from, PixelBuffer& to) {
    if (from.size() == to.size()) {
        convertFormat(from, to);
    } else if (from.format() == nv12 || from.format() == yuy2) {
        copyThrough(from, i420, from.size(), to);
    } else if (from.format() != to.format()) {
        // Scales within the source's format first; the second half then has equal sizes and only
        // converts.
        copyThrough(from, from.format(), to.size(), to);
    } else {
        scale(from, to);
    }
}

PixelBufferPtr converted(const PixelBufferPtr& picture, PixelFormat format, Size size,
                         PixelBufferPool& pool) {
    if (picture->format() == format && picture->size() == size) {
        return picture;
    }
    PixelBufferPtr result = pool.acquire(format, size);
    if (result) {
        copyPixels(*picture, *result);
    }
    return result;
}

PixelBufferPtr cropped(const PixelBufferPtr& picture, Rect area) {
    // Subtracts instead of adding x and width, whose sum could overflow. In a picture 100 wide, x
    // = 90 leaves 10, so a width of 20 is refused.
    if (area.x < 0 || area.y < 0 || area.width > picture->width() - area.x ||
        area.height > picture->height() - area.y) {
        return nullptr;
    }
    const PixelFormat format = picture->format();
    if (isYuv(format)) {
        // Neighbouring pixels share their chroma, so a part can only begin on an even one: 101
        // becomes 100. The width and height stay as asked.
        area.x &= ~1;
        area.y &= ~1;
    }
    const int bytesPerPixel = format == yuy2 ? 2 : isYuv(format) ? 1 : 4;
    PixelBuffer::Planes planes;
    for (int plane = 0; plane < picture->planeCount(); ++plane) {
        // For an origin of (10, 6), chroma starts at row 3. I420 has it at byte 5 of that row,
        // NV12 at byte 10, because U and V alternate there. In the first plane the column is byte
        // 10 for both, 20 for YUY2 and 40 for four-byte formats.
        const std::ptrdiff_t row = plane == 0 ? area.y : area.y / 2;
        const int column = plane > 0 && format == i420 ? area.x / 2 : area.x * bytesPerPixel;
        planes[plane] = {picture->data(plane) + row * picture->stride(plane) + column,
                         picture->stride(plane)};
    }
    return PixelBuffer::wrap(format, area.size(), planes, picture);
}

PixelBufferPtr turned(const PixelBufferPtr& picture, int degrees, PixelBufferPool& pool) {
    // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
    // 3, a turn by 270. 450 gives 1.
    const int quarters = (degrees / 90 % 4 + 4) % 4;
    if (quarters == 0) {
        return picture;
    }
    const PixelBufferPtr from = converted(picture, bgra, picture->size(), pool);
    PixelBufferPtr to = pool.acquire(bgra, quarters == 2 ? from->size() : from->size().transposed());
    libyuv::ARGBRotate(from->data(), from->stride(), to->data(), to->stride(), from->width(), from->height(),
                       static_cast<libyuv::RotationMode>(quarters * 90));
    return to;
}

PixelBufferPtr mirrored(const PixelBufferPtr& picture, PixelBufferPool& pool) {
    PixelBufferPtr to = pool.acquire(bgra, picture->size());
    // The temporary that converted returns lives until the end of this statement, so its pixels
    // outlast the mirroring.
    convertWith<1, 1, libyuv::ARGBMirror>(*converted(picture, bgra, picture->size(), pool), *to);
    return to;
}

}  // namespace platform
