#include "engine/SpectrumFrameBuilder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Added to every power so that 0 has a logarithm: far below -100 dB of any frame's reference, and
// too small to change a power that reads above it.
constexpr float smallestPowerUsed = 1.0e-30f;
// Powers from here on (and NaN) are no measurement: they read as the floor.
constexpr float largestPowerUsed = 1.0e38f;

// The level in dB of a bin's power against the reference level, branch-free and without library
// calls so that the level loop vectorises. 10 log10 (power): power = 2^e x m with m in
// [sqrt 0.5, sqrt 2), and ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| < 0.172, whose series
// up to s^7 is within 3e-8 of it.
inline float levelOfPower (float power, float referenceDb, float floorDb) noexcept
{
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3; // the bits of 0.70710677f
    constexpr float ln2 = 0.693147180559945f;
    constexpr float dbPerNeper = 4.34294481903252f; // 10 / ln 10

    const auto lifted = power + smallestPowerUsed;
    std::int32_t bits;
    std::memcpy (&bits, &lifted, sizeof (bits));
    const auto exponent = (bits - sqrtHalfBits) >> 23;
    const std::int32_t mantissaBits = bits - exponent * (1 << 23);

    float mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof (mantissa));

    const auto s = (mantissa - 1.0f) / (mantissa + 1.0f);
    const auto s2 = s * s;
    const auto lnMantissa = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f))));
    const auto level = dbPerNeper * ((float) exponent * ln2 + lnMantissa) - referenceDb;

    // One select for both limits: a conditional before the bit casts keeps the loop scalar.
    return (level > floorDb && power < largestPowerUsed) ? level : floorDb;
}

// With GCC or Clang on x86-64 Linux the loop is also compiled for AVX2, chosen at load time where
// the processor has it: twice the lanes of the baseline's SSE2. The same operations in the same
// order give the same levels either way (AVX2 alone brings no fused multiply-add).
// Not in the sanitizers' builds: the load-time choice runs before their runtimes start.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUELVISTO_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUELVISTO_SANITIZED_BUILD 1
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(QUELVISTO_SANITIZED_BUILD)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void
levelsOfBins (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const auto re = bins[2 * k];
        const auto im = bins[2 * k + 1];
        levels[k] = levelOfPower (re * re + im * im, referenceDb, floorDb);
    }
}
} // namespace

SpectrumFrameBuilder::SpectrumFrameBuilder (int initialOrder)
{
    setOrder (initialOrder);
}

void SpectrumFrameBuilder::setOrder (int newOrder)
{
    order = newOrder;
    frameLength = 1 << newOrder;
    fill = 0;

    // The transform is four times the frame: the windowed frame followed by 3N zeros.
    transform = std::make_unique<RealTransform> (newOrder + 2, frameLength);
    const juce::dsp::WindowingFunction<float> window ((size_t) frameLength,
                                                      juce::dsp::WindowingFunction<float>::hann,
                                                      true);
    coherentGain = windowCoherentGain (window, frameLength);

    // The window's own table, so that one pass copies the frame and windows it.
    windowTable.assign ((size_t) frameLength, 1.0f);
    window.multiplyWithWindowingTable (windowTable.data(), (size_t) frameLength);

    // The magnitude of a full-scale sine at a bin centre reads 0 dB.
    const auto reference = (float) frameLength * coherentGain * 0.5f;
    referenceDb = (float) (20.0 * std::log10 ((double) reference));

    frame.assign ((size_t) frameLength, 0.0f);
}

float SpectrumFrameBuilder::windowCoherentGain (const juce::dsp::WindowingFunction<float>& windowFunction,
                                                int length)
{
    std::vector<float> ones ((size_t) length, 1.0f);
    windowFunction.multiplyWithWindowingTable (ones.data(), (size_t) length);

    double sum = 0.0;
    for (auto value : ones)
        sum += value;

    const auto mean = length > 0 ? sum / length : 0.0;
    return mean > 0.0 ? (float) mean : 1.0f;
}

void SpectrumFrameBuilder::transformSingleFrame (const float* frameStart)
{
    // The transform pads the frame with 3N zeros itself.
    juce::FloatVectorOperations::multiply (transform->input(), frameStart, windowTable.data(), frameLength);
    transform->perform();
}

float SpectrumFrameBuilder::levelDb (float power) const noexcept
{
    return power > 0.0f ? std::max (floorDb, (float) (10.0 * std::log10 ((double) power)) - referenceDb)
                        : floorDb;
}

void SpectrumFrameBuilder::writeLevels (SpectrumFrame& target) const
{
    const auto levelCount = getLevelCount();

    if ((int) target.levels.size() != levelCount)
        target.levels.resize ((size_t) levelCount);

    levelsOfBins (transform->bins(), target.levels.data(), levelCount, referenceDb, floorDb);
    target.fftSize = getFftSize();
}

float SpectrumFrameBuilder::peakLevelDb() const
{
    const auto* bins = transform->bins();
    auto peakPower = 0.0f;

    for (int k = 0; k < getLevelCount(); ++k)
    {
        const auto re = bins[2 * k];
        const auto im = bins[2 * k + 1];
        peakPower = std::max (peakPower, re * re + im * im);
    }

    return levelDb (peakPower);
}

void SpectrumFrameBuilder::keepNewestHalf()
{
    const auto half = frameLength / 2;
    std::copy (frame.begin() + half, frame.end(), frame.begin());
    fill = half;
}
