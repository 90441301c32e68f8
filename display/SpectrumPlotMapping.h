#pragma once

#include "document/ViewportRange.h"

#include <juce_core/juce_core.h>

#include <optional>

// The spectrum view's plot mapping over a width w and height h in pixels: x is logarithmic in
// frequency over minFreq..maxFreq, y linear in dB over minDB..maxDB (clamped to 0..h).
// A value made from the live ViewportRange at paint time; any thread may use a copy.
struct SpectrumPlotMapping
{
    static SpectrumPlotMapping fromViewport (const ViewportRange& range, float width, float height);

    float xOfFrequency (float hz) const noexcept;
    float frequencyAtColumn (float column) const noexcept;
    float yOfLevel (float levelDb) const noexcept;

    // The horizontal span of band's bar among bandCount bands: its edges mapped and clamped into
    // the plot, less a 1 px gap at each side (no gap at 124 bands), and never narrower than 0.5 px.
    // Empty when the band lies wholly outside the plot.
    std::optional<juce::Range<float>> bandBar (int band, int bandCount) const noexcept;
    static float bandGapPx (int bandCount) noexcept;

    bool operator== (const SpectrumPlotMapping& other) const noexcept
    {
        return juce::exactlyEqual (width, other.width) && juce::exactlyEqual (height, other.height) && juce::exactlyEqual (minFreq, other.minFreq)
               && juce::exactlyEqual (maxFreq, other.maxFreq) && juce::exactlyEqual (minDB, other.minDB) && juce::exactlyEqual (maxDB, other.maxDB);
    }

    float width = 0.0f;
    float height = 0.0f;
    float minFreq = ViewportRange::fullMinFreqHz;
    float maxFreq = ViewportRange::fullMaxFreqHz;
    float minDB = ViewportRange::fullMinDb;
    float maxDB = ViewportRange::fullMaxDb;
};
