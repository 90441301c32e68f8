/*
 * Checks SpectrumPlotMapping built from a viewport and a plot size. Frequency maps to x on a log
 * scale and level to y linearly, clamped to the plot. Band bars get a 1 px gap on each side up to
 * 93 bands and a 0.5 px minimum width, and are dropped or clipped at the plot's edges.
 */
#include "display/SpectrumPlotMapping.h"
#include "document/ViewportRange.h"

#include <gtest/gtest.h>

TEST (SpectrumPlotMapping, MapsFrequencyLogarithmicallyAndLevelLinearly)
{
    ViewportRange range;
    range.setFreqRange (20.0f, 20000.0f);
    range.setDbRange (-100.0f, 0.0f);
    const auto mapping = SpectrumPlotMapping::fromViewport (range, 600.0f, 200.0f);

    EXPECT_FLOAT_EQ (mapping.xOfFrequency (20.0f), 0.0f);
    // 632.456 Hz is the geometric mean of 20 Hz and 20 kHz, so it sits at the middle column.
    // Column 200 is a third of the three decades, which is 200 Hz.
    EXPECT_NEAR (mapping.xOfFrequency (632.456f), 300.0f, 0.01f);
    EXPECT_NEAR (mapping.xOfFrequency (20000.0f), 600.0f, 0.01f);
    EXPECT_NEAR (mapping.frequencyAtColumn (200.0f), 200.0f, 0.01f);
    EXPECT_FLOAT_EQ (mapping.yOfLevel (0.0f), 0.0f);
    // -25 dB is a quarter of the 100 dB range, so it lies a quarter of 200 px down.
    EXPECT_FLOAT_EQ (mapping.yOfLevel (-25.0f), 50.0f);
    EXPECT_FLOAT_EQ (mapping.yOfLevel (20.0f), 0.0f); // clamped to the plot
    EXPECT_FLOAT_EQ (mapping.yOfLevel (-150.0f), 200.0f);
}

TEST (SpectrumPlotMapping, BandBarsHaveGapsUpToNinetyThreeBandsAndAreNeverNarrowerThanHalfAPixel)
{
    ViewportRange range; // 19.9 to 20100 Hz
    const auto mapping = SpectrumPlotMapping::fromViewport (range, 800.0f, 400.0f);

    for (const auto bandCount : { 11, 31, 62, 93, 124 })
    {
        const auto gap = bandCount <= 93 ? 1.0f : 0.0f;
        EXPECT_EQ (SpectrumPlotMapping::bandGapPx (bandCount), gap);

        for (int j = 0; j < bandCount; ++j)
        {
            const auto bar = mapping.bandBar (j, bandCount);
            ASSERT_TRUE (bar.has_value());
            // Band j of n spans 20 · 1000^(j/n) to 20 · 1000^((j+1)/n) Hz, splitting the three
            // decades above 20 Hz evenly in log frequency.
            const auto x0 = mapping.xOfFrequency (20.0f * std::pow (1000.0f, (float) j / bandCount));
            const auto x1 = mapping.xOfFrequency (20.0f * std::pow (1000.0f, (float) (j + 1) / bandCount));
            EXPECT_NEAR (bar->getStart(), x0 + gap, 1.0e-3f);
            EXPECT_NEAR (bar->getLength(), std::max (0.5f, x1 - x0 - 2.0f * gap), 1.0e-3f);
        }
    }

    // 124 bands: edge to edge.
    EXPECT_NEAR (mapping.bandBar (40, 124)->getEnd(), mapping.bandBar (41, 124)->getStart(), 1.0e-3f);
}

TEST (SpectrumPlotMapping, BandBarsOutsideThePlotAreLeftOutAndThoseAcrossItsEdgeClamped)
{
    ViewportRange range;
    range.setFreqRange (1000.0f, 4000.0f);
    const auto mapping = SpectrumPlotMapping::fromViewport (range, 400.0f, 300.0f);

    EXPECT_FALSE (mapping.bandBar (0, 31).has_value());
    EXPECT_FALSE (mapping.bandBar (30, 31).has_value());

    const auto acrossLeft = mapping.bandBar (17, 31); // 881 to 1103 Hz
    ASSERT_TRUE (acrossLeft.has_value());
    // The band begins left of 1 kHz, so its bar starts at the plot edge plus the 1 px gap.
    EXPECT_FLOAT_EQ (acrossLeft->getStart(), 1.0f);

    // A band whose visible part is under 2 px keeps 0.5 px.
    range.setFreqRange (1100.0f, 12000.0f);
    const auto narrow = SpectrumPlotMapping::fromViewport (range, 400.0f, 300.0f).bandBar (17, 31);
    ASSERT_TRUE (narrow.has_value());
    EXPECT_FLOAT_EQ (narrow->getLength(), 0.5f);
}
