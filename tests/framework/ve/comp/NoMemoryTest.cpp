// Replaces the allocation functions that do not throw, so that any one of them can be made to fail.

#include <new>

#include <gtest/gtest.h>

#include "framework/ve/comp/libAEC/SpeechEnhance.h"

namespace {

/// Negative while nothing is to fail.
thread_local int allocationsBeforeFailure = -1;

bool allocationFails() {
    return allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocationFails() ? nullptr : operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocationFails() ? nullptr : operator new(size, alignment);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocationFails() ? nullptr : operator new[](size);
}

namespace AVE {
namespace {

TEST(SpeechEnhance, ReportsEachPartThatCannotBeCreated) {
    constexpr int allocations = 8;  // The handle, its three parts and four rings; the suppressor is last.
    for (int failing = 0; failing < allocations; ++failing) {
        int error = 0;
        allocationsBeforeFailure = failing;
        EXPECT_EQ(SpeechEnhance_Creat(&error), nullptr) << failing;
        EXPECT_EQ(error, failing + 1 < allocations ? speechEnhanceNoMemory : speechEnhanceNoSuppressor);
    }
}

}  // namespace
}  // namespace AVE
