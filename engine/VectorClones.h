#pragma once

// QUELVISTO_WITH_AVX2_CLONE before a function whose loop over every bin vectorises: with GCC or
// Clang on x86-64 Linux it is also compiled for AVX2, chosen at load time where the processor has
// it, with twice the lanes of the baseline's SSE2. The same operations in the same order give the
// same values either way (AVX2 alone brings no fused multiply-add). Not in the sanitizers' builds:
// the load-time choice runs before their runtimes start.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUELVISTO_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUELVISTO_SANITIZED_BUILD 1
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(QUELVISTO_SANITIZED_BUILD)
#define QUELVISTO_WITH_AVX2_CLONE __attribute__ ((target_clones ("avx2", "default")))
#else
#define QUELVISTO_WITH_AVX2_CLONE
#endif
