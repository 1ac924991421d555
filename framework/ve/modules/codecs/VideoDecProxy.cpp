/*
 * Vets each access unit as a whole and hands it to the one decoder in use. OnBuffer parses, tries
 * the hardware path, and on a negative result gives the same unit to the software path. decoder_
 * carries the choice between calls: while it is null the hardware may be tried, and a software
 * decoder in it rules the hardware out until it is released. The stored parameter sets outlive a
 * decoder, so its replacement can be configured at once. Pictures come back through OnDecodedFrame
 * on the decoder's thread.
 */
#include "framework/ve/modules/codecs/VideoDecProxy.h"

#include <array>

#include "framework/ve/engine/base/HardwareAbility.h"
#include "framework/ve/engine/base/Log.h"
#include "framework/ve/modules/codecs/VideoDecIOS.h"
#include "framework/ve/modules/codecs/VideoDecImpl.h"

namespace AVE {
namespace {

using Result = H264Parser::Result;

// From one frame to the next the order count grows by 2.
constexpr std::int64_t smallestOrderGap = 3;

/// What the parser was reading, for the log.
enum class Parsed { stream, sps, pps, sliceHeader };

struct ParseFailureLines {
    const char* unsupported;
    const char* invalid;
};

// The rows must stay in the order of Parsed, whose value is the index.
constexpr std::array<ParseFailureLines, 4> parseFailureLines{{
    {"[ERROR] vdec -- Unsupported H.264 stream \n", "[ERROR] vdec -- Failed to parse H.264 stream \n"},
    {"[ERROR] vdec -- Unsupported SPS \n", "[ERROR] vdec -- Could not parse SPS \n"},
    {"[ERROR] vdec -- Unsupported PPS \n", "[ERROR] vdec -- Could not parse PPS \n"},
    {"[ERROR] vdec -- Unsupported slice header \n", "[ERROR] vdec -- Could not parse slice header \n"},
}};

bool accepted(Result result, Parsed parsed) {
    switch (result) {
    case Result::ok: break;
    case Result::invalid:
        CLog::RT("%s", parseFailureLines.at(static_cast<std::size_t>(parsed)).invalid);
        break;
    case Result::unsupported:
        CLog::RT("%s", parseFailureLines.at(static_cast<std::size_t>(parsed)).unsupported);
        break;
    case Result::missingPps: CLog::RT("[ERROR] vdec -- Mising PPS referenced by slice \n"); break;
    case Result::missingSps: CLog::RT("[ERROR] vdec -- Mising SPS referenced by PPS \n"); break;
    }
    return result == Result::ok;
}

}  // namespace

CVideoDecProxy::CVideoDecProxy()
    : CModuleBase("vdec"), checksOrder_(VEConfig::Instance().getBoolValue("video_check_poc", true)) {}

CStreamConnector CVideoDecProxy::GetConnector(int) {
    // The stream describes its own format.
    return {.OnBuffer = {this, &CVideoDecProxy::OnBuffer}, .OnCommand = {this, &CVideoDecProxy::OnCommand}};
}

int CVideoDecProxy::ConnectStream(int, CStreamConnector downstream) {
    output_ = std::move(downstream);
    return 0;
}

int CVideoDecProxy::StartModule() {
    // With nothing announced, the first picture after a start sends its format downstream again.
    announced_ = {};
    lastOrderCount_ = 0;
    return 0;
}

int CVideoDecProxy::UninitModule() {
    releaseDecoder();
    return 0;
}

int CVideoDecProxy::OnBuffer(CMemDataBlock& block) {
    const auto unit = parse(block);
    // A rejected unit returns 0, so upstream sees a drop and not an error.
    if (!unit) {
        return 0;
    }
    const int result = decodeByHardware(*unit);
    return result >= 0 ? result : decodeBySoftware(*unit);
}

int CVideoDecProxy::OnCommand(CStreamCommand command) {
    if (command == CStreamCommand::endOfStream) {
        // The decoder goes first, because its thread writes announced_ in OnDecodedFrame. With
        // decoder_ null, the next stream may try the hardware again, even if this one fell back to
        // software.
        releaseDecoder();
        announced_ = {};
        parser_ = {};
        orderCounter_ = {};
    }
    return output_.OnCommand(command);
}

void CVideoDecProxy::OnDecodedFrame(const VideoFrame& frame) {
    // The format is stored and compared in one step, and OnFormat goes out before the first
    // picture that has it.
    if (std::exchange(announced_, frame.format) != frame.format) {
        output_.OnFormat(CStreamType(frame.format));
    }
    CMemDataBlock block{.filled = true,
                        .planes = frame.planes,
                        .lengths = planeSizes(frame.format),
                        .nativeHandle = frame.nativeHandle};
    output_.OnBuffer(block);
}

std::optional<CVideoDecProxy::AccessUnit> CVideoDecProxy::parse(const CMemDataBlock& block) {
    std::vector<H264Nalu> all;
    if (!accepted(H264Parser::Split(block.bytes(), all), Parsed::stream)) {
        return std::nullopt;
    }
    AccessUnit unit{block};
    // These views start at the stored sets and move to those in the unit; the last of each kind
    // wins. The members are overwritten only after the loop, so a rejected unit leaves them as
    // they were.
    std::string_view sps = sps_;
    std::string_view pps = pps_;
    bool orderUnchecked = checksOrder_;
    for (const H264Nalu& nalu : all) {
        bool isSound = true;
        if (nalu.type() == H264Nalu::sps) {
            isSound = accepted(parser_.ParseSps(nalu), Parsed::sps);
            sps = nalu.bytes;
        } else if (nalu.type() == H264Nalu::pps) {
            isSound = accepted(parser_.ParsePps(nalu), Parsed::pps);
            pps = nalu.bytes;
        } else if (nalu.type() != H264Nalu::spsExtension) {
            // The exchange runs only for a slice, so units before the first slice leave the check
            // pending. Later slices of the same access unit pass unchecked, and with checksOrder_
            // off no slice header is read.
            isSound = !(nalu.isSlice() && std::exchange(orderUnchecked, false)) || followsInOrder(nalu);
            unit.units.push_back(nalu);
        }
        if (!isSound) {
            return std::nullopt;
        }
    }
    // The bytes are compared, so a stream that repeats the same sets with each key frame does not
    // reconfigure the decoder.
    unit.parametersChanged = sps != sps_ || pps != pps_;
    sps_ = std::string(sps);
    pps_ = std::string(pps);
    return unit;
}

bool CVideoDecProxy::followsInOrder(const H264Nalu& slice) {
    H264SliceHeader header;
    if (!accepted(parser_.ParseSliceHeader(slice, header), Parsed::sliceHeader)) {
        return false;
    }
    if (header.kind == H264SliceHeader::Kind::b) {
        CLog::RT("[ERROR] vdec -- IsBSlice \n");
    }
    const auto count = orderCounter_.Compute(parser_.SpsOf(header), header);
    if (!count) {
        CLog::RT("[ERROR] vdec -- Unable to compute POC\n");
        return false;
    }
    // After 4, a count of 6 passes with a gap of 2, but 8 is refused with a gap of 4. The refusal
    // sets the last count to 0, so the next unit is accepted whatever its count and becomes the
    // new reference. A count of 0 and a step backwards pass too. The 64-bit subtraction cannot
    // overflow.
    if (*count != 0 && lastOrderCount_ != 0 && std::int64_t{*count} - lastOrderCount_ >= smallestOrderGap) {
        CLog::RT("[ERROR] vdec -- poc is not contiguous last[%d] now[%d] \n",
                 std::exchange(lastOrderCount_, 0), *count);
        return false;
    }
    lastOrderCount_ = *count;
    return true;
}

int CVideoDecProxy::decodeByHardware(const AccessUnit& unit) {
    const bool isNew = !decoder_ && CHardwareAbility::GetInstance().SupportVideoDecodeAccelerator();
    if (isNew) {
        adopt(std::make_unique<CVideoDecIOS>());
    }
    // This -1 is the normal route to the software decoder, not only a failure.
    if (!decoder_ || !decoder_->IsHardware()) {
        return -1;
    }
    // A new decoder has seen no parameter sets, so it gets the stored ones even if this unit
    // changed nothing. On failure the release leaves decoder_ null, and decodeBySoftware fills it
    // within the same OnBuffer call.
    if ((isNew || unit.parametersChanged) && configureDecoder() < 0) {
        releaseDecoder();
        CLog::RT("[ERROR] vdec -- hw decoder config failed rollback.\n");
        return -1;
    }
    // A unit with nothing but parameter sets configures the decoder and ends here.
    const int result = unit.units.empty() ? 0 : decoder_->Decode(unit.block, unit.units);
    if (result < 0) {
        releaseDecoder();
        CLog::RT("[INFO] vdec -- hw decoder decode failed rollback.\n");
    }
    return result;
}

int CVideoDecProxy::decodeBySoftware(const AccessUnit& unit) {
    const bool isNew = !decoder_;
    if (isNew) {
        adopt(std::make_unique<CVideoDecImpl>());
    }
    if (isNew || unit.parametersChanged) {
        configureDecoder();
    }
    // The software decoder reads the whole block, parameter sets included; the list of units only
    // tells whether there is something to decode.
    return unit.units.empty() ? 0 : decoder_->Decode(unit.block, unit.units);
}

int CVideoDecProxy::configureDecoder() {
    if (sps_.empty() || pps_.empty()) {
        CLog::RT("[ERROR] vdec -- sps pps error.\n");
        return -1;
    }
    return decoder_->ConfigureDecoder(sps_, pps_);
}

void CVideoDecProxy::adopt(std::unique_ptr<VideoDecoder> decoder) {
    decoder_ = std::move(decoder);
    // The callback holds a bare pointer to this module, so the decoder must be flushed before the
    // module goes away.
    decoder_->RegisterDecodeCompleteCallback(std::bind_front(&CVideoDecProxy::OnDecodedFrame, this));
}

void CVideoDecProxy::releaseDecoder() {
    // decoder_ is emptied first, which makes a second call harmless. Flush then ends the callbacks
    // before the decoder is destroyed.
    if (const auto decoder = std::move(decoder_)) {
        decoder->Flush();
    }
}

}  // namespace AVE
