// Real FFTs of 128, 256 and 512 points. All are planned at construction, so that an owner can change its
// rate without allocating. One thread at a time.
#pragma once

#include <array>
#include <memory>

#include "framework/ve/comp/common/PackedSpectrum.h"

struct AVTXContext;

namespace AVE {

class RealFft {
public:
    static constexpr size_t minLength = 128;
    static constexpr size_t maxLength = 512;

    RealFft();

    /// False if there was no memory for the plans.
    bool IsValid() const;

    /// The DFT times gain/n, where n is the length of `time`.
    void Forward(std::span<const float> time, PackedSpectrum spectrum, float gain = 1);

    /// The exact inverse of Forward with the same gain.
    void Inverse(ConstPackedSpectrum spectrum, std::span<float> time, float gain = 1);

private:
    struct ContextDeleter {
        void operator()(AVTXContext* context) const;
    };
    struct Plan {
        std::unique_ptr<AVTXContext, ContextDeleter> context;
        void (*run)(AVTXContext*, void* out, void* in, ptrdiff_t stride) = nullptr;
    };

    /// The complex DFT of the first `length` values of in_, into out_.
    void Transform(size_t length);

    std::array<Plan, 3> plans_;
    alignas(64) std::array<Complex, maxLength> in_;
    alignas(64) std::array<Complex, maxLength> out_;
};

}  // namespace AVE
