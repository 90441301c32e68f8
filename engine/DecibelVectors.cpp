#include "engine/DecibelVectors.h"

#include "engine/VectorClones.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Added to every power so that 0 has a logarithm: far below -100 dB of any frame's reference, and
// too small to change a power that reads above it.
constexpr float smallestPowerUsed = 1.0e-30f;
// Powers from here on (and NaN) are no measurement: they read as the floor.
constexpr float largestPowerUsed = 1.0e38f;

// 10 log10 (power) in dB, branch-free and without library calls, for a power above 0: power =
// 2^e x m with m in [sqrt 0.5, sqrt 2), and ln m = 2 atanh s with s = (m - 1) / (m + 1),
// |s| < 0.172, whose series up to s^7 is within 3e-8 of it.
inline float decibelsOf (float power) noexcept
{
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3; // the bits of 0.70710677f
    constexpr float ln2 = 0.693147180559945f;
    constexpr float dbPerNeper = 4.34294481903252f; // 10 / ln 10

    std::int32_t bits;
    std::memcpy (&bits, &power, sizeof (bits));
    const auto exponent = (bits - sqrtHalfBits) >> 23;
    const std::int32_t mantissaBits = bits - exponent * (1 << 23);

    float mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof (mantissa));

    const auto s = (mantissa - 1.0f) / (mantissa + 1.0f);
    const auto s2 = s * s;
    const auto lnMantissa = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f))));
    return dbPerNeper * ((float) exponent * ln2 + lnMantissa);
}

// The level in dB of a power against the reference level.
inline float levelOfPower (float power, float referenceDb, float floorDb) noexcept
{
    const auto level = decibelsOf (power + smallestPowerUsed) - referenceDb;

    // One select for both limits: a conditional before the bit casts keeps the loop scalar.
    return (level > floorDb && power < largestPowerUsed) ? level : floorDb;
}

// Below this many octaves a level adds less than 1e-19 of the louder one's power: nothing a float
// can show.
constexpr float deepestOctaves = -64.0f;

// 2^octaves for octaves in deepestOctaves..0, branch-free: 2^n x 2^f with n whole and f in
// [-0.5, 0.5), whose Taylor series up to f^6 is within 1.2e-7 of it. n comes from a truncation of
// a positive number, which is its floor.
inline float exp2OfDepth (float octaves) noexcept
{
    const auto shifted = octaves - deepestOctaves + 0.5f; // 0.5 .. 64.5
    const auto whole = (std::int32_t) shifted;
    const auto f = shifted - (float) whole - 0.5f;
    const auto power = 1.0f
                       + f * (0.693147181f + f * (0.240226507f + f * (0.0555041087f + f * (0.00961812911f + f * (0.00133335581f + f * 0.000154035304f)))));

    const std::int32_t scaleBits = (whole + (std::int32_t) deepestOctaves + 127) << 23; // 2^n, n in -64..0
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return power * scale;
}

// octaves, which is not above 0, but no deeper than deepestOctaves; NaN gives the deepest. A float
// select here would be the one condition before the arithmetic, which the compiler then turns
// into a branch (the arithmetic might trap on one side), keeping the loop scalar. So the choice is
// made on the bits: with the sign bit set (0 becomes -0), a deeper level has the larger bit
// pattern as a signed integer, and so do NaN and -infinity, whatever their sign.
inline float depthOf (float octaves) noexcept
{
    constexpr auto signBit = (std::int32_t) 0x80000000u;
    constexpr auto deepestBits = (std::int32_t) 0xc2800000u; // the bits of -64.0f

    std::int32_t bits;
    std::memcpy (&bits, &octaves, sizeof (bits));
    bits |= signBit;
    bits = bits < deepestBits ? bits : deepestBits;

    float depth;
    std::memcpy (&depth, &bits, sizeof (depth));
    return depth;
}

// The power mean relative to the louder level: its power is 1, the quieter one's 10^(below / 10)
// with below <= 0, so no power overflows or vanishes whatever the levels. NaN in either level
// makes below NaN, which fails the last comparison and reads as the floor. In two halves: the
// quieter level's relative power, then the mean's level from it.
inline float louderOf (float aDb, float bDb) noexcept { return aDb > bDb ? aDb : bDb; }
inline float belowLouder (float aDb, float bDb) noexcept { return (aDb > bDb ? bDb : aDb) - louderOf (aDb, bDb); }

inline float quieterPowerOf (float aDb, float bDb) noexcept
{
    constexpr float octavesPerDb = 0.332192809488736f; // log2 (10) / 10
    return exp2OfDepth (depthOf (belowLouder (aDb, bDb) * octavesPerDb));
}

inline float powerMeanOf (float aDb, float bDb, float quieterPower, float floorDb) noexcept
{
    const auto mean = louderOf (aDb, bDb) + decibelsOf (0.5f + 0.5f * quieterPower);

    // Bitwise, not logical: both comparisons are made, so that the loop has no branch.
    return ((belowLouder (aDb, bDb) <= 0.0f) & (mean > floorDb)) ? mean : floorDb;
}

// The loops, inlined into every clone.
QUELVISTO_CLONE_BODY void levelsOfBinsLoop (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const auto re = bins[2 * k];
        const auto im = bins[2 * k + 1];
        levels[k] = levelOfPower (re * re + im * im, referenceDb, floorDb);
    }
}

QUELVISTO_CLONE_BODY void powerMeansLoop (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept
{
    // Each half is one long chain of dependent arithmetic per bin. Run by run, in a pass each, the
    // processor has twice as many bins' chains in flight as in one pass of both halves; the
    // values are the same.
    constexpr int runBins = 256;
    float quieterPowers[runBins];

    for (int first = 0; first < count; first += runBins)
    {
        const auto n = std::min (runBins, count - first);
        const auto* a = aDb + first;
        const auto* b = bDb + first;

        for (int k = 0; k < n; ++k)
            quieterPowers[k] = quieterPowerOf (a[k], b[k]);

        for (int k = 0; k < n; ++k)
            meanDb[first + k] = powerMeanOf (a[k], b[k], quieterPowers[k], floorDb);
    }
}

void plainLevelsOfBins (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept
{
    levelsOfBinsLoop (bins, levels, count, referenceDb, floorDb);
}

void plainPowerMeans (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept
{
    powerMeansLoop (aDb, bDb, meanDb, count, floorDb);
}

#if QUELVISTO_HAS_AVX2_CLONE
QUELVISTO_FOR_AVX2 void avx2LevelsOfBins (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept
{
    levelsOfBinsLoop (bins, levels, count, referenceDb, floorDb);
}

QUELVISTO_FOR_AVX2 void avx2PowerMeans (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept
{
    powerMeansLoop (aDb, bDb, meanDb, count, floorDb);
}
#endif
} // namespace

namespace DecibelVectors
{
QUELVISTO_WITH_AVX2_CLONE
void levelsOfBins (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept
{
    levelsOfBinsLoop (bins, levels, count, referenceDb, floorDb);
}

QUELVISTO_WITH_AVX2_CLONE
void powerMeans (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept
{
    powerMeansLoop (aDb, bDb, meanDb, count, floorDb);
}

std::vector<Clone> clones()
{
    return
    {
        { "plain", true, plainLevelsOfBins, plainPowerMeans },
#if QUELVISTO_HAS_AVX2_CLONE
            { QUELVISTO_AVX2_CLONE_TARGET, QUELVISTO_AVX2_CLONE_RUNS_HERE, avx2LevelsOfBins, avx2PowerMeans },
#endif
    };
}
} // namespace DecibelVectors
