#pragma once

#include "document/ViewportRange.h"

#include <cmath>

// The annotation layer's plot mapping over the visible range and a size in pixels: x logarithmic
// in frequency, y linear in dB. Unlike the spectrum view's mapping positions are not clamped to
// the plot, so drawn lines and pointer positions outside it keep their true place; they are only
// kept within a million pixels, since the renderer converts them to int and a stored value may be
// absurd (a level of 2147483647 dB). A value; any thread.
struct AnnotationMapping
{
    static constexpr float farthestPx = 1.0e6f;

    static AnnotationMapping fromRange (const ViewportRange& range, float width, float height) noexcept
    {
        return { range.minFreq, range.maxFreq, range.minDB, range.maxDB, width, height };
    }

    float xOf (float hz) const noexcept { return withinReach (std::log (hz / minFreq) / std::log (maxFreq / minFreq) * width); }
    float frequencyAt (float x) const noexcept { return minFreq * std::pow (maxFreq / minFreq, x / width); }
    float yOf (float levelDb) const noexcept { return withinReach ((1.0f - (levelDb - minDB) / (maxDB - minDB)) * height); }
    float levelAt (float y) const noexcept { return minDB + (1.0f - y / height) * (maxDB - minDB); }

    bool operator== (const AnnotationMapping& other) const noexcept
    {
        return juce::exactlyEqual (minFreq, other.minFreq) && juce::exactlyEqual (maxFreq, other.maxFreq) && juce::exactlyEqual (minDB, other.minDB)
               && juce::exactlyEqual (maxDB, other.maxDB) && juce::exactlyEqual (width, other.width) && juce::exactlyEqual (height, other.height);
    }

    float minFreq, maxFreq, minDB, maxDB;
    float width, height;

private:
    static float withinReach (float px) noexcept { return px > farthestPx ? farthestPx : (px < -farthestPx ? -farthestPx : px); }
};
