/*
 * Copies each access unit into a ring slot and decodes it with libavcodec on the decoder's own
 * thread, where the callback also runs. Parameter sets go to that same thread, so after
 * construction only it touches the codec. Flush is final, because nothing sets running_ to true
 * again.
 */
#include "framework/ve/modules/codecs/VideoDecImpl.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "framework/ve/engine/base/Log.h"
#include "platform/core/UniqueHandle.h"

namespace AVE {
namespace {

// A stream may announce any size, and the decoder would allocate it.
constexpr std::int64_t maxPixels = 4096 * 2304;

}  // namespace

struct CVideoDecImpl::Codec {
    platform::UniqueHandle<AVCodecContext, avcodec_free_context> context{
        avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264))};
    platform::UniqueHandle<AVFrame, av_frame_free> frame{av_frame_alloc()};
    platform::UniqueHandle<AVPacket, av_packet_free> packet{av_packet_alloc()};
};

CVideoDecImpl::CVideoDecImpl() : codec_(std::make_unique<Codec>()) {
    // The limit is 9,437,184 pixels; libavcodec refuses larger pictures.
    codec_->context->max_pixels = maxPixels;
    if (avcodec_open2(codec_->context.get(), nullptr, nullptr) != 0) {
        CLog::RT("[ERROR] sw vdec -- cannot open the H.264 decoder.\n");
    }
}

CVideoDecImpl::~CVideoDecImpl() {
    // Tasks still queued then skip decoding. thread_ is the last member and so is destroyed first,
    // before the slots and the codec that its tasks use.
    running_ = false;
}

int CVideoDecImpl::ConfigureDecoder(const std::string& sps, const std::string& pps) {
    // The sets come bare, and the decoder opened without extradata expects start codes. Sets of 20
    // and 4 bytes make a packet of 30.
    const std::string startCode{0, 0, 1};
    thread_.RunAsync([this, bytes = startCode + sps + startCode + pps] { decodePacket(bytes); });
    return 0;
}

int CVideoDecImpl::Decode(const CMemDataBlock& accessUnit, std::span<const H264Nalu>) {
    auto* slot = slots_.writable();
    if (!slot) {
        CLog::RT("[INFO] sw vdec -- no frame buffer available\n");
    }
    // A unit that is too long leaves its slot uncommitted, so the next call gets the same slot.
    if (!slot || accessUnit.lengths[0] > slotBytes) {
        return dropped;
    }
    std::ranges::copy(accessUnit.bytes(), slot->bytes.get());
    slot->label = accessUnit.bytes().size();
    slots_.commit();
    // The slot is released only after decoding, because the packet points into it. With four units
    // waiting, a fifth is dropped.
    thread_.RunAsync([this, slot] {
        decodePacket({reinterpret_cast<const char*>(slot->bytes.get()), slot->label});
        slots_.release();
    });
    return 0;
}

int CVideoDecImpl::Flush() {
    running_ = false;
    return thread_.Run([] { return 0; });
}

void CVideoDecImpl::decodePacket(std::string_view bytes) {
    // libavcodec copies a packet that it does not own, and adds the padding that it reads into.
    codec_->packet->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
    codec_->packet->size = static_cast<int>(bytes.size());
    if (!running_ || avcodec_send_packet(codec_->context.get(), codec_->packet.get()) != 0) {
        return;
    }
    const AVFrame& frame = *codec_->frame;
    // One packet may give no picture or several, so the loop runs until the decoder has none left.
    while (avcodec_receive_frame(codec_->context.get(), codec_->frame.get()) == 0) {
        if (callback_ && (frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P)) {
            callback_({{CodecId::i420,
                        frame.width,
                        frame.height,
                        {frame.linesize[0], frame.linesize[1], frame.linesize[2]},
                        1},
                       {frame.data[0], frame.data[1], frame.data[2]}});
        }
    }
}

}  // namespace AVE
