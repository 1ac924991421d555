// Whether this build runs under a sanitizer, for the tests whose bounds of time or memory a sanitizer's
// shadow, quarantine and checks stretch. g++ says so with __SANITIZE_*__, clang with __has_feature. Any
// thread.
#pragma once

namespace test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool builtUnderAddressSanitizer = true;
#else
inline constexpr bool builtUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool builtUnderAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool builtUnderThreadChecker = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool builtUnderThreadChecker = true;
#else
inline constexpr bool builtUnderThreadChecker = false;
#endif
#else
inline constexpr bool builtUnderThreadChecker = false;
#endif

/// Under either: the allocator is the sanitizer's own, and everything runs several times more slowly.
inline constexpr bool builtUnderSanitizer = builtUnderAddressSanitizer || builtUnderThreadChecker;

}  // namespace test
