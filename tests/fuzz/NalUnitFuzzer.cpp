/*
 * Reads the bytes both as an AVC configuration header and as a bare NAL unit, and aborts if a
 * sequence parameter set parses with a width or height of zero or less.
 */
#include <cstdint>
#include <cstdlib>

#include "app/LiveKit/Coder/Legacy/JXAVEncoder.h"
#include "app/LiveKit/Coder/Legacy/ParameterSets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kx::JXAvcCHeader header(bytes);
    kx::beginsNewPicture(header.sps.bytes(), header.pps.bytes());
    for (const kx::JXNALUnit& unit : {header.sps, kx::JXNALUnit(bytes)}) {
        if (const auto set = kx::JXSeqParamSet::parse(unit); set && (set->width <= 0 || set->height <= 0)) {
            std::abort();
        }
    }
    return 0;
}
