/*
 * Aborts if an accepted wave header has an invalid format or a data offset past the input; an
 * offset equal to the size passes.
 */
#include <cstdint>
#include <cstdlib>

#include "framework/ve/engine/transport/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto layout = AVE::readWaveHeader({reinterpret_cast<const char*>(data), size});
    if (layout && (!layout->format.isValid() || layout->dataOffset > size)) {
        std::abort();
    }
    return 0;
}
