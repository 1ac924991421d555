// Whether this build runs under a sanitizer, for the tests whose bounds of time or memory a sanitizer's
// shadow, quarantine and checks stretch. g++ says so with __SANITIZE_*__, clang with __has_feature. Any
// thread.
#pragma once

namespace test {

// g++ 12 has no __has_feature; for it the question is answered by the macros alone.
#if defined(__has_feature)
#define KX_TEST_HAS_FEATURE(name) __has_feature(name)
#else
#define KX_TEST_HAS_FEATURE(name) 0
#endif

inline constexpr bool builtUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__) || KX_TEST_HAS_FEATURE(address_sanitizer)
    true;
#else
    false;
#endif

inline constexpr bool builtUnderThreadChecker =
#if defined(__SANITIZE_THREAD__) || KX_TEST_HAS_FEATURE(thread_sanitizer)
    true;
#else
    false;
#endif

#undef KX_TEST_HAS_FEATURE

/// Under either: the allocator is the sanitizer's own, and everything runs several times more slowly.
inline constexpr bool builtUnderSanitizer = builtUnderAddressSanitizer || builtUnderThreadChecker;

}  // namespace test
