#pragma once

// QUELVISTO_WITH_AVX2_CLONE before a function whose loop over every bin vectorises: with GCC or
// Clang on x86-64 Linux it is also compiled for AVX2, chosen at load time where the processor has
// it, with twice the lanes of the baseline's SSE2. The same operations in the same order give the
// same values either way (AVX2 alone brings no fused multiply-add). Not in the sanitizers' builds:
// the load-time choice runs before their runtimes start.
//
// A test can run only the clone its processor is given. So that every clone is tested on any
// machine, the loop's body is a QUELVISTO_CLONE_BODY function, inlined into the cloned entry point
// and into one function per clone: a plain one, and one marked QUELVISTO_FOR_AVX2 (compiled for
// the same target as the AVX2 clone) where QUELVISTO_HAS_AVX2_CLONE is 1. The test compares each
// that the processor can run with the plain one. The target names one clone's features: in
// target_clones a comma starts another clone.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUELVISTO_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUELVISTO_SANITIZED_BUILD 1
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(QUELVISTO_SANITIZED_BUILD)
#define QUELVISTO_HAS_AVX2_CLONE 1
#define QUELVISTO_AVX2_CLONE_TARGET "avx2"
#define QUELVISTO_WITH_AVX2_CLONE __attribute__ ((target_clones (QUELVISTO_AVX2_CLONE_TARGET, "default")))
#define QUELVISTO_FOR_AVX2 __attribute__ ((target (QUELVISTO_AVX2_CLONE_TARGET)))
// Whether this processor has what the AVX2 clone's target asks for.
#define QUELVISTO_AVX2_CLONE_RUNS_HERE (__builtin_cpu_supports ("avx2") != 0)
#else
#define QUELVISTO_HAS_AVX2_CLONE 0
#define QUELVISTO_WITH_AVX2_CLONE
#endif

// Inlined wherever it is called, so that each clone compiles the loop for its own target.
#if defined(__GNUC__)
#define QUELVISTO_CLONE_BODY inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
#define QUELVISTO_CLONE_BODY __forceinline
#else
#define QUELVISTO_CLONE_BODY inline
#endif
