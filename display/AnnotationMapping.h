#pragma once

#include "document/ViewportRange.h"

#include <cmath>

// The annotation layer's plot mapping over the visible range and a size in pixels: x logarithmic
// in frequency, y linear in dB. Unlike the spectrum view's mapping nothing is clamped, so drawn
// lines and pointer positions outside the plot keep their true place. A value; any thread.
struct AnnotationMapping
{
    static AnnotationMapping fromRange (const ViewportRange& range, float width, float height) noexcept
    {
        return { range.minFreq, range.maxFreq, range.minDB, range.maxDB, width, height };
    }

    float xOf (float hz) const noexcept { return std::log (hz / minFreq) / std::log (maxFreq / minFreq) * width; }
    float frequencyAt (float x) const noexcept { return minFreq * std::pow (maxFreq / minFreq, x / width); }
    float yOf (float levelDb) const noexcept { return (1.0f - (levelDb - minDB) / (maxDB - minDB)) * height; }
    float levelAt (float y) const noexcept { return minDB + (1.0f - y / height) * (maxDB - minDB); }

    float minFreq, maxFreq, minDB, maxDB;
    float width, height;
};
