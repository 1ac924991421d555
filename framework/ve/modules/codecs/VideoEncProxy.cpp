/*
 * Turns raw pictures into H.264 blocks through whichever encoder it currently owns, and swaps that
 * encoder when it fails. A format opens an encoder, GetBuffer lends the encoder's own block to the
 * producer, OnBuffer hands it back, and OnEncodedFrame passes the result downstream. The rate
 * setters do not touch the encoder: they store the value and raise a flag, which the next picture
 * picks up.
 */
#include "framework/ve/modules/codecs/VideoEncProxy.h"

#include <algorithm>

#include "framework/ve/engine/base/HardwareAbility.h"
#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/codecs/VideoEncIOS.h"
#include "framework/ve/modules/codecs/XAvcEnc.h"

namespace AVE {
namespace {

constexpr int minBitsPerSecond = 48'000;
constexpr int maxBitsPerSecond = 10'000'000;
// An SPS with the highest reference priority, which is how players look for it.
constexpr char spsHeaderByte = 0x67;

}  // namespace

CStreamConnector CVideoEncProxy::GetConnector(int) {
    return {{this, &CVideoEncProxy::OnBuffer},
            {this, &CVideoEncProxy::OnFormat},
            {this, &CVideoEncProxy::OnCommand},
            {this, &CVideoEncProxy::GetBuffer}};
}

int CVideoEncProxy::ConnectStream(int, CStreamConnector downstream) {
    output_ = std::move(downstream);
    return 0;
}

int CVideoEncProxy::SetBitRate(int bitsPerSecond) {
    bitsPerSecond = std::clamp(bitsPerSecond, minBitsPerSecond, maxBitsPerSecond);
    // The exchange yields the old value, so setting the same rate twice raises no flag. A request
    // for 20'000 is stored as 48'000.
    if (bitsPerSecond_.exchange(bitsPerSecond) != bitsPerSecond) {
        configChanged_ = true;
    }
    return 0;
}

int CVideoEncProxy::SetFrameRate(int frameRate) {
    if (frameRate_.exchange(frameRate) != frameRate) {
        configChanged_ = true;
    }
    return 0;
}

int CVideoEncProxy::OnFormat(const CStreamType& type) {
    const VideoFormat& format = type.GetVideo();
    const platform::Size size{format.width, format.height};
    if (encoder_ && format.codec == input_.codec && size == size_) {
        CLog::RT("[WARN] venc -- onFormat same params. \n");
    }
    CLog::RT("[INFO] venc -- onFormat src type:%d w:%d h:%d, old w:%d h:%d.\n", format.codec, size.width,
             size.height, size_.width, size_.height);
    input_ = format;
    size_ = size;
    InitEncoder();
    return 0;
}

int CVideoEncProxy::GetBuffer(CMemDataBlock*& block) {
    // Without an encoder the result is 0 and the block stays as the caller passed it. After a
    // failure the software encoder is asked at once, so that this picture can still be drawn.
    if (!encoder_ || encoder_->GetEncodeBuffer(block) == 0) {
        return 0;
    }
    deviceError_("hw_encoder", -1);
    InitSoftwareEncoder();
    return encoder_->GetEncodeBuffer(block);
}

int CVideoEncProxy::OnBuffer(CMemDataBlock& block) {
    // After an end of stream no encoder is left. This picture only triggers a new one, built from
    // the remembered format, and is itself dropped.
    if (!encoder_) {
        InitEncoder();
        return 0;
    }
    // The flag is cleared before the rates are read. A rate set in between raises it again and is
    // applied with the next picture; clearing it afterwards could lose that change.
    if (configChanged_.exchange(false)) {
        encoder_->SetConfig(bitsPerSecond_, frameRate_);
    }
    if (encoder_->Encode(block) < 0) {
        deviceError_("hw_encoder", -1);
        CLog::RT("[INFO] venc -- fallback sw encoder.\n");
        InitSoftwareEncoder();
    }
    return 0;
}

int CVideoEncProxy::OnCommand(CStreamCommand command) {
    // Released before the command goes on, as the flush ends the callbacks: no encoded picture can
    // follow the end of stream downstream.
    if (command == CStreamCommand::endOfStream) {
        releaseEncoder();
    }
    return output_.OnCommand(command);
}

void CVideoEncProxy::OnEncodedFrame(EncodedFrame& frame) {
    if (frame.sps.size() > EncodedFrame::prefixBytes) {
        frame.sps[EncodedFrame::prefixBytes] = spsHeaderByte;
    }
    const int flags =
        CMemDataBlock::videoFlag | (frame.type == EncodedFrame::Type::key ? CMemDataBlock::keyFrameFlag : 0);
    // Parameter sets go first, because a decoder needs them before the picture that refers to
    // them.
    for (std::string* segment : {&frame.sps, &frame.pps, &frame.payload}) {
        if (!segment->empty()) {
            CMemDataBlock block = CMemDataBlock::over(*segment, frame.timeStamp, flags);
            output_.OnBuffer(block);
        }
    }
}

void CVideoEncProxy::InitEncoder() {
    configChanged_ = false;
    if (!InitHardwareEncoder()) {
        CLog::RT("[INFO] venc -- fallback sw encoder.\n");
        InitSoftwareEncoder();
    }
    output_.OnFormat(CStreamType({CodecId::h264LengthPrefixed, size_.width, size_.height, {}, 1}));
}

bool CVideoEncProxy::InitHardwareEncoder() {
    if (!CHardwareAbility::GetInstance().SupportVideoEncodeAccelerator()) {
        return false;
    }
    if (adopt(std::make_unique<CVideoEncIOS>()) != 0) {
        releaseEncoder();
        CLog::RT("[INFO] venc -- init hw failed.\n");
        return false;
    }
    return true;
}

void CVideoEncProxy::InitSoftwareEncoder() {
    adopt(std::make_unique<CXAvcEnc>());
}

int CVideoEncProxy::adopt(std::unique_ptr<VideoEncoder> encoder) {
    // The old encoder is flushed first, so that two never write to the output at once. The rates
    // precede the format, so that the encoder can open with them.
    releaseEncoder();
    encoder_ = std::move(encoder);
    encoder_->RegisterEncodeCompleteCallback(std::bind_front(&CVideoEncProxy::OnEncodedFrame, this));
    encoder_->SetConfig(bitsPerSecond_, frameRate_);
    return encoder_->SetFormat(input_, size_, false);
}

void CVideoEncProxy::releaseEncoder() {
    // The move leaves the member null, so a second release does nothing. The encoder is destroyed
    // at the end of this statement, after its flush.
    if (const auto encoder = std::move(encoder_)) {
        encoder->Flush();
    }
}

}  // namespace AVE
