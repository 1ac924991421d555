// While one lives, its thread's floating-point unit rounds denormal results to zero. In digital silence every
// recursive average decays into that range, where arithmetic is many times slower.
#pragma once

#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace AVE {

class FlushDenormals {
public:
    FlushDenormals() { SetMode(saved_ | flushToZero); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;
    ~FlushDenormals() { SetMode(saved_); }

private:
#if defined(__SSE__)
    static constexpr uint64_t flushToZero = _MM_FLUSH_ZERO_ON;
    static uint64_t Mode() {
        return _mm_getcsr();
    }
    static void SetMode(uint64_t mode) {
        _mm_setcsr(static_cast<unsigned>(mode));
    }
#elif defined(__aarch64__)
    static constexpr uint64_t flushToZero = 1 << 24;
    static uint64_t Mode() {
        uint64_t mode;
        asm volatile("mrs %0, fpcr" : "=r"(mode));
        return mode;
    }
    static void SetMode(uint64_t mode) {
        asm volatile("msr fpcr, %0" : : "r"(mode));
    }
#else
    static constexpr uint64_t flushToZero = 0;
    static uint64_t Mode() {
        return 0;
    }
    static void SetMode(uint64_t) {}
#endif

    const uint64_t saved_ = Mode();
};

}  // namespace AVE
