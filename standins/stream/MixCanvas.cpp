#include "standins/stream/MixCanvas.h"

#include <algorithm>
#include <cstring>

namespace standins {
namespace {

constexpr std::uint8_t blackLuma = 16;
constexpr std::uint8_t neutralChroma = 128;

FramePtr newPicture(int width, int height) {
    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        return nullptr;
    }
    return picture;
}

/// Copies the part of `from` that lands inside `to` when its top left corner is put at (left, top).
void copyPlane(const std::uint8_t* from, int fromStride, int fromWidth, int fromHeight, std::uint8_t* to,
               int toStride, int toWidth, int toHeight, int left, int top) {
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(fromWidth, toWidth - left);
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(fromHeight, toHeight - top);
    for (int row = firstRow; row < lastRow && firstColumn < lastColumn; ++row) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(row + top) * toStride + left + firstColumn,
                    from + static_cast<std::ptrdiff_t>(row) * fromStride + firstColumn,
                    static_cast<std::size_t>(lastColumn - firstColumn));
    }
}

}  // namespace

MixCanvas::MixCanvas(int width, int height) : width_(width), height_(height) {}

FramePtr MixCanvas::compose(const std::vector<Layer>& layers) {
    FramePtr canvas = newPicture(width_, height_);
    if (!canvas) {
        return nullptr;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height_ : (height_ + 1) / 2;
        std::memset(canvas->data[plane], plane == 0 ? blackLuma : neutralChroma,
                    static_cast<std::size_t>(canvas->linesize[plane]) * rows);
    }
    scalers_.resize(layers.size());
    scaled_.resize(layers.size());
    for (std::size_t index = 0; index < layers.size(); ++index) {
        if (layers[index].picture && layers[index].width > 0 && layers[index].height > 0) {
            draw(*canvas, layers[index], index);
        }
    }
    return canvas;
}

void MixCanvas::draw(AVFrame& canvas, const Layer& layer, std::size_t index) {
    const AVFrame& picture = *layer.picture;
    scalers_[index].reset(sws_getCachedContext(
        scalers_[index].release(), picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
        layer.width, layer.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    FramePtr& scaled = scaled_[index];
    if (!scaled || scaled->width != layer.width || scaled->height != layer.height) {
        scaled = newPicture(layer.width, layer.height);
    }
    if (!scalers_[index] || !scaled ||
        sws_scale(scalers_[index].get(), picture.data, picture.linesize, 0, picture.height, scaled->data,
                  scaled->linesize) <= 0) {
        return;
    }
    copyPlane(scaled->data[0], scaled->linesize[0], layer.width, layer.height, canvas.data[0],
              canvas.linesize[0], width_, height_, layer.left, layer.top);
    // The chroma planes have half the resolution: an odd corner moves by half a pixel of luma.
    for (int plane = 1; plane < 3; ++plane) {
        copyPlane(scaled->data[plane], scaled->linesize[plane], (layer.width + 1) / 2, (layer.height + 1) / 2,
                  canvas.data[plane], canvas.linesize[plane], (width_ + 1) / 2, (height_ + 1) / 2,
                  layer.left >> 1, layer.top >> 1);
    }
}

}  // namespace standins
