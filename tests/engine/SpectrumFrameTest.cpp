/*
 * Checks that SpectrumFrame::loudestBin returns the index of the first highest level. Fixed cases
 * place equal peaks over a low background, random levels are compared with a std::max_element
 * reference, and a uniform or empty frame must give bin 0.
 */
#include "engine/SpectrumFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
SpectrumFrame frameOf (std::vector<float> levels)
{
    SpectrumFrame frame;
    frame.levels = std::move (levels);
    return frame;
}

std::size_t firstMaximum (const std::vector<float>& levels)
{
    // std::max_element keeps the first of equal maxima, so this is the reference for the first
    // peak.
    return (std::size_t) std::distance (levels.begin(), std::max_element (levels.begin(), levels.end()));
}
} // namespace

// The peaks sit at the ends of the vector search's runs of 512 and either side of them.
TEST (SpectrumFrame, LoudestBinIsTheFirstPeakWhereverItLies)
{
    struct Case
    {
        std::size_t size;
        std::vector<std::size_t> peaks; // all at the same level
        std::size_t expected;
    };

    // For example, {16385, {512, 511}, 511} sets bin 512 and then bin 511 to the same level, and
    // the lower index wins.
    const std::vector<Case> cases{
        { 1, { 0 }, 0 },
        { 16385, { 0 }, 0 },
        { 16385, { 16384 }, 16384 },
        { 16385, { 511 }, 511 },
        { 16385, { 512 }, 512 },
        { 16385, { 513 }, 513 },
        { 513, { 512 }, 512 },
        { 16385, { 9000, 20 }, 20 },
        { 16385, { 512, 511 }, 511 },
        { 16385, { 1023, 1024 }, 1023 },
        { 131073, { 131072, 70000 }, 70000 },
    };

    for (const auto& c : cases)
    {
        std::vector<float> levels (c.size, -100.0f);
        for (auto peak : c.peaks)
            levels[peak] = -3.5f;

        EXPECT_EQ (frameOf (levels).loudestBin(), c.expected) << c.size << " levels, first peak " << c.expected;
    }
}

TEST (SpectrumFrame, LoudestBinAgreesWithMaxElement)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> level (-100.0f, 0.0f);

    // Apart from 2, these sizes are one past multiples of 512 (for example 1025 = 2·512 + 1) or
    // one short of 512, leaving a partial run.
    for (const auto size : { 2, 511, 1025, 8193, 65537 })
    {
        std::vector<float> levels ((std::size_t) size);
        std::generate (levels.begin(), levels.end(), [&] { return level (random); });
        EXPECT_EQ (frameOf (levels).loudestBin(), firstMaximum (levels)) << size;

        // All alike but below the floor's value: the first bin.
        std::fill (levels.begin(), levels.end(), -120.0f);
        EXPECT_EQ (frameOf (levels).loudestBin(), 0u) << size;
    }

    // An empty frame has no bins, yet it still answers 0.
    EXPECT_EQ (frameOf ({}).loudestBin(), 0u);
}
