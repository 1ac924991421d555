// The software decoder: libavcodec, which gives I420 on the thread "dec_thread".
#pragma once

#include <atomic>
#include <memory>

#include "framework/ve/engine/base/Thread.h"
#include "framework/ve/modules/codecs/SlotRing.h"
#include "framework/ve/modules/codecs/VideoDecoder.h"

namespace AVE {

class CVideoDecImpl : public VideoDecoder {
public:
    /// What Decode returns for a unit that it has no room for; that is no failure.
    static constexpr int dropped = 1;

    CVideoDecImpl();
    ~CVideoDecImpl() override;

    bool IsHardware() const override { return false; }
    int ConfigureDecoder(const std::string& sps, const std::string& pps) override;
    int Decode(const CMemDataBlock& accessUnit, std::span<const H264Nalu> units) override;
    int Flush() override;

private:
    struct Codec;

    void decodePacket(std::string_view bytes);

    const std::unique_ptr<Codec> codec_;
    SlotRing<std::size_t, 4> slots_;  ///< Labelled with the unit's length.
    std::atomic<bool> running_ = true;
    CThread thread_{"dec_thread"};
};

}  // namespace AVE
