/*
 * Encodes pictures with x264 on a thread of its own, so that the producer never waits for the
 * codec. The public methods, apart from the buffer exchange and Flush, only queue a job, and the
 * jobs run in the Do methods, which alone touch the encoder and the format. Pictures cross over in
 * a ring of slots: the producer fills one, Encode commits it, and DoEncode encodes and releases
 * it. Once running_ is cleared it stays so, and a flushed encoder cannot be used again.
 */
#include "framework/ve/modules/codecs/XAvcEnc.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include <x264.h>

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/base/VEConfig.h"

namespace AVE {
namespace {

constexpr int keyFrameIntervalSeconds = 2;
constexpr int defaultRateFactor = 23;

void setRateControl(x264_param_t& parameters, const std::string& mode, int rateFactor, int kbitPerSecond) {
    // "CRF" holds the quality with no limit, and "VBR" holds it under a bitrate cap. "ABR" aims at
    // an average, and any other string does so with filler data, which pads the stream up to the
    // bitrate. The cap and its buffer are the same number, so the buffer holds one second of
    // stream.
    const bool keepsQuality = mode == "VBR" || mode == "CRF";
    auto& control = parameters.rc;
    control.i_rc_method = keepsQuality ? X264_RC_CRF : X264_RC_ABR;
    control.f_rf_constant = keepsQuality ? static_cast<float>(rateFactor) : 0;
    control.i_bitrate = control.i_vbv_max_bitrate = control.i_vbv_buffer_size =
        mode == "CRF" ? 0 : kbitPerSecond;
    control.b_filler = !keepsQuality && mode != "ABR";
}

}  // namespace

CXAvcEnc::CXAvcEnc() {
    CLog::RT("[INFO] venc -- CXAvcEnc::CXAvcEnc [%p]\n", this);
}

CXAvcEnc::~CXAvcEnc() {
    // Cleared before the thread is closed, so that jobs starting from here on return without
    // encoding.
    running_ = false;
    thread_.Close();
    if (encoder_) {
        CLog::RT("[INFO] venc -- CXAvcEnc::~CXAvcEnc [%p]\n", this);
    }
}

int CXAvcEnc::SetFormat(const VideoFormat& input, platform::Size output, bool annexB) {
    // The job may run after the caller's arguments are gone, so it captures copies. A format that
    // proves unusable does not show in the result: its pictures are dropped later, on the thread.
    thread_.RunAsync([=, this] { DoSetFormat(input, output, annexB); });
    return 0;
}

int CXAvcEnc::SetConfig(int bitsPerSecond, int frameRate) {
    thread_.RunAsync([=, this] { DoSetConfig(bitsPerSecond, frameRate); });
    return 0;
}

int CXAvcEnc::GetEncodeBuffer(CMemDataBlock*& block) {
    // The block stays null when no slot is free, because the encoder lags behind. The result is
    // still 0, since the caller takes anything else for a broken encoder.
    block = nullptr;
    if (auto* slot = slots_.writable()) {
        lent_ = {.planes = {slot->bytes.get()}, .lengths = {slotBytes}, .capacity = slotBytes};
        block = &lent_;
    }
    return 0;
}

int CXAvcEnc::Encode(CMemDataBlock& block) {
    // The pixels are in the slot already, so only the time stamp is taken from the block. This
    // relies on writable() giving the slot that was lent, as nothing has been committed since.
    if (auto* slot = slots_.writable(); slot && block.timeStamp != 0) {
        slot->label = block.timeStamp;
        slots_.commit();
        thread_.RunAsync([this] { DoEncode(); });
    }
    return 0;
}

int CXAvcEnc::Flush() {
    // The order matters: the jobs still queued now return early, and the synchronous job behind
    // them returns only when they are through.
    running_ = false;
    return thread_.Run([this] {
        CLog::RT("[INFO] venc -- flush complete [%p]\n", this);
        return 0;
    });
}

void CXAvcEnc::DoSetFormat(const VideoFormat& input, platform::Size output, bool annexB) {
    if (!running_) {
        CLog::RT("[INFO] venc -- do set format stop [%p]\n", this);
        return;
    }
    if (encoder_ && input == input_ && output == output_) {
        return;
    }
    input_ = input;
    output_ = output;
    annexB_ = annexB;
    CLog::RT("[INFO] venc -- do set format format:%d widht:%d height:%d \n", input.codec, input.width,
             input.height);
    for (std::size_t plane = 0; plane < input.strides.size(); ++plane) {
        CLog::RT("[INFO] venc -- do set format stride[%d]:[%d] \n", plane, input.strides[plane]);
    }
    // A new picture size needs a newly opened encoder, so no reconfiguration is tried, and the
    // picture count starts again at 0 with it.
    ResetEncode(false);
    pictureCount_ = 0;
    inputIsUsable_ = prepareInput();
}

bool CXAvcEnc::prepareInput() {
    const bool needsConversion = input_.codec != CodecId::i420;
    // A null converted_ is also the sign by which encodePicture knows to use the slot's planes
    // directly.
    converted_ =
        needsConversion ? platform::PixelBuffer::create(platform::PixelFormat::i420, output_) : nullptr;
    if (needsConversion && (!converted_ || converter_->SetFormat(input_, formatOf(*converted_)) != 0)) {
        CLog::RT("[ERROR] venc: config converter failed\n");
        return false;
    }
    const std::int64_t bytes = totalBytes(planeSizes(input_));
    // The output must fit inside the input on both sides, as x264 reads I420 input in place and
    // would run past its planes. An input of 640x480 is refused for an output of 480x640, whose
    // height is larger.
    return bytes > 0 && bytes <= slotBytes && output_.width <= input_.width &&
           output_.height <= input_.height;
}

void CXAvcEnc::DoSetConfig(int bitsPerSecond, int frameRate) {
    if (!running_) {
        CLog::RT("[INFO] venc -- do set config stop [%p]\n", this);
        return;
    }
    const bool changed = bitsPerSecond != bitsPerSecond_ || frameRate != frameRate_;
    bitsPerSecond_ = bitsPerSecond;
    frameRate_ = frameRate;
    // Before the first format the values are only stored, and the encoder then opens with them.
    if (changed && encoder_) {
        ResetEncode(true);
    }
}

void CXAvcEnc::ResetEncode(bool tryReconfigure) {
    const std::string mode = VEConfig::Instance().getStringValue("video_encoder_rc");
    const int rateFactor = VEConfig::Instance().getIntValue("video_encoder_crf", defaultRateFactor);
    const int kbitPerSecond = bitsPerSecond_ / 1000;
    CLog::RT("[INFO] venc -- setting width:%d height:%d fps:%d bitrate:%d rc:%s crf:%d buffersize:%d\n",
             output_.width, output_.height, frameRate_, kbitPerSecond, mode, rateFactor, kbitPerSecond);

    x264_param_t parameters;
    // The preset fills in the whole structure, so it must come before the individual settings; the
    // profile comes after them to restrict what they ask for.
    x264_param_default_preset(&parameters, "veryfast", "zerolatency");
    parameters.i_threads = X264_THREADS_AUTO;
    parameters.i_width = output_.width;
    parameters.i_height = output_.height;
    parameters.i_csp = X264_CSP_I420;
    // At 15 frames a second, a key frame comes after 30 pictures at the latest.
    parameters.i_keyint_max = keyFrameIntervalSeconds * frameRate_;
    parameters.i_bframe = 0;
    setRateControl(parameters, mode, rateFactor, kbitPerSecond);
    // Puts the parameter sets in front of each key frame, which is where encodePicture collects
    // them.
    parameters.b_repeat_headers = 1;
    parameters.b_annexb = annexB_;
    parameters.b_vfr_input = 0;
    parameters.i_fps_num = frameRate_;
    parameters.i_fps_den = 1;
    x264_param_apply_profile(&parameters, "baseline");
    parameters.i_log_level = X264_LOG_NONE;

    // The -1 stands for no attempt and leads to the same reopening as a failed one.
    const int status = tryReconfigure ? x264_encoder_reconfig(encoder_.get(), &parameters) : -1;
    if (status == 0) {
        CLog::RT("[INFO] venc -- reconfig\n");
    } else {
        if (tryReconfigure) {
            CLog::RT("[INFO] venc -- reconfig failed %d\n", status);
        }
        // The old encoder is closed before the new one opens. If that fails, encoder_ stays null
        // and pictures are dropped until a later reset succeeds.
        if (std::exchange(encoder_, nullptr)) {
            CLog::RT("[INFO] venc -- reset\n");
        }
        if (x264_t* opened = x264_encoder_open(&parameters)) {
            encoder_.reset(opened, x264_encoder_close);
        }
    }
    CLog::RT("[INFO] venc -- reset done\n");
}

void CXAvcEnc::DoEncode() {
    if (!running_) {
        CLog::RT("[INFO] venc -- do encode stop [%p]\n", this);
        return;
    }
    // Each job belongs to one committed slot, so there is one to read. It is released even when
    // the picture is skipped; otherwise the ring would be full after three.
    if (const auto* slot = slots_.readable(); encoder_ && inputIsUsable_) {
        encodePicture(planesAt(slot->bytes.get(), planeSizes(input_)), slot->label);
    }
    slots_.release();
}

void CXAvcEnc::encodePicture(Planes planes, std::int64_t timeStamp) {
    std::array strides = input_.strides;
    if (converted_) {
        converter_->Convert(planes, planesOf(*converted_));
        planes = planesOf(*converted_);
        strides = formatOf(*converted_).strides;
    }
    x264_picture_t picture;
    // The picture only borrows its planes, so there is nothing to free. x264 copies them during
    // the encode call, and the slot can be released afterwards.
    x264_picture_init(&picture);
    picture.i_pts = pictureCount_;
    picture.img.i_csp = X264_CSP_I420;
    picture.img.i_plane = 3;
    std::ranges::copy(planes, picture.img.plane);
    std::ranges::copy(strides, picture.img.i_stride);

    x264_nal_t* units = nullptr;
    int unitCount = 0;
    x264_picture_t encoded;
    // Negative is an error and 0 means no output; neither advances the count. The time stamp of
    // the input fits the output only because "zerolatency" without B-frames holds no picture back.
    if (x264_encoder_encode(encoder_.get(), &units, &unitCount, &picture, &encoded) <= 0) {
        return;
    }
    ++pictureCount_;
    EncodedFrame frame{encoded.b_keyframe ? EncodedFrame::Type::key : EncodedFrame::Type::other, timeStamp};
    for (const x264_nal_t& unit : std::span(units, unitCount)) {
        std::string& segment = unit.i_type == NAL_SPS   ? frame.sps
                               : unit.i_type == NAL_PPS ? frame.pps
                                                        : frame.payload;
        segment.append(reinterpret_cast<const char*>(unit.p_payload), unit.i_payload);
    }
    if (callback_) {
        callback_(frame);
    }
}

}  // namespace AVE
