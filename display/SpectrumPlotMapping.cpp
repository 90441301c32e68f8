/*
 * Maps between plot pixels and frequency or level for the spectrum view: x follows the logarithm
 * of frequency, so equal ratios take equal widths, and y is linear in dB with maxDB at the top;
 * band bars take SpectrumBins' band edges through the x mapping.
 */
#include "display/SpectrumPlotMapping.h"

#include "display/SpectrumBins.h"
#include "document/ViewportRange.h"

#include <cmath>

SpectrumPlotMapping SpectrumPlotMapping::fromViewport (const ViewportRange& range, float width, float height)
{
    return { width, height, range.minFreq, range.maxFreq, range.minDB, range.maxDB };
}

float SpectrumPlotMapping::xOfFrequency (float hz) const noexcept
{
    // The fraction of the log span, times width: over 20..20000 Hz and 300 px, 632 Hz is half of
    // the ratio 1000 and lands at 150.
    return (float) (std::log ((double) hz / minFreq) / std::log ((double) maxFreq / minFreq) * width);
}

float SpectrumPlotMapping::frequencyAtColumn (float column) const noexcept
{
    // Inverse of xOfFrequency; columns outside 0..width give frequencies outside the range.
    return (float) (minFreq * std::pow ((double) maxFreq / minFreq, (double) column / width));
}

float SpectrumPlotMapping::yOfLevel (float levelDb) const noexcept
{
    // maxDB maps to 0 and minDB to height.
    const auto y = (1.0f - (levelDb - minDB) / (maxDB - minDB)) * height;
    return juce::jlimit (0.0f, height, y);
}

float SpectrumPlotMapping::bandGapPx (int bandCount) noexcept
{
    return bandCount <= 93 ? 1.0f : 0.0f;
}

std::optional<juce::Range<float>> SpectrumPlotMapping::bandBar (int band, int bandCount) const noexcept
{
    const auto x0 = xOfFrequency (SpectrumBins::bandLowEdgeHz (band, bandCount));
    const auto x1 = xOfFrequency (SpectrumBins::bandHighEdgeHz (band, bandCount));

    if (x1 < 0.0f || x0 > width)
        return std::nullopt;

    const auto gap = bandGapPx (bandCount);
    const auto left = juce::jlimit (0.0f, width, x0);
    // The 0.5 px floor keeps a bar visible when its edges clamp together or the two gaps exceed
    // its width.
    const auto barWidth = juce::jmax (0.5f, juce::jlimit (0.0f, width, x1) - left - 2.0f * gap);
    return juce::Range<float>::withStartAndLength (left + gap, barWidth);
}
