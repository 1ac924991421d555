/*
 * Feeds access units to a platform decompression session that is created only when a unit needs
 * it. ConfigureDecoder checks and stores the parameter sets and drops the old session; the next
 * Decode builds a new one from them. Each new session takes nothing until a unit with an IDR slice
 * arrives.
 */
#include "framework/ve/modules/codecs/VideoDecIOS.h"

#include "framework/ve/engine/base/AppLifeCycleObserver.h"
#include "framework/ve/engine/base/Log.h"
#include "platform/codec/NalUnits.h"

namespace AVE {
namespace {

using platform::CodecStatus;

// Five failed units in a row still return 0; the sixth returns -1, on which the caller can change
// decoders.
constexpr int toleratedErrorsInARow = 5;

}  // namespace

int CVideoDecIOS::ConfigureDecoder(const std::string& sps, const std::string& pps) {
    if (const CodecStatus status = platform::H264Decoder::checkParameterSets(sps, pps);
        status != CodecStatus::ok) {
        CLog::RT("[ERROR] vdec -- CMVideoFormatDescriptionCreateFromH264ParameterSets failed:%d\n", status);
        return static_cast<int>(status);
    }
    session_.reset();
    sps_ = sps;
    pps_ = pps;
    return 0;
}

int CVideoDecIOS::Decode(const CMemDataBlock&, std::span<const H264Nalu> units) {
    // Units that arrive in the background count as success, so they do not look like a decoder
    // failure. The first one afterwards builds a new session, which waits for an IDR again.
    if (AppLifeCycleObserver::isInBackground()) {
        session_.reset();
        return 0;
    }
    if (sps_.empty()) {
        CLog::RT("[INFO] vdec -- Missing video format. Frame with sps/pps required. \n");
        return 0;
    }
    if (!session_ && !ResetDecompressionSession()) {
        return -1;
    }
    std::string sample;
    for (const H264Nalu& unit : units) {
        awaitingIdr_ = awaitingIdr_ && unit.type() != H264Nalu::idrSlice;
        platform::appendNalUnit(sample, unit.bytes);
    }
    if (awaitingIdr_) {
        CLog::RT("[INFO] vdec -- Illegal attempt to decode without IDR. Discarding decode requests until "
                 "next IDR.\n");
        return 0;
    }
    if (const CodecStatus status = session_->decode(sample); status != CodecStatus::ok) {
        CLog::RT("[INFO] vdec -- VTDecompressionSessionDecodeFrame failed:%d\n", status);
        return ++errorsInARow_ > toleratedErrorsInARow ? -1 : 0;
    }
    errorsInARow_ = 0;
    return 0;
}

int CVideoDecIOS::Flush() {
    // With the parameter sets gone, Decode ignores units until ConfigureDecoder is called again.
    session_.reset();
    sps_.clear();
    pps_.clear();
    return 0;
}

bool CVideoDecIOS::ResetDecompressionSession() {
    auto created = platform::H264Decoder::create(
        sps_, pps_, platform::PixelFormat::bgra,
        [this](CodecStatus status, const auto& picture, std::int64_t) { OnOutput(status, picture); });
    session_ = std::move(created.session);
    // A new session holds no reference pictures, so a unit that predicts from earlier ones cannot
    // be decoded.
    awaitingIdr_ = true;
    if (!session_) {
        CLog::RT("[ERROR] vdec -- VTDecompressionSessionCreate failed:%d\n", created.status);
    }
    return session_ != nullptr;
}

void CVideoDecIOS::OnOutput(CodecStatus status, const platform::PixelBufferPtr& picture) const {
    if (status != CodecStatus::ok) {
        CLog::RT("[INFO] vdec -- Output failed:%d\n", status);
    } else if (callback_) {
        callback_({formatOf(*picture), planesOf(*picture), picture});
    }
}

}  // namespace AVE
