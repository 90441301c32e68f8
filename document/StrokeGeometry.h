#pragma once

#include "document/SpectrumLimits.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Geometry shared by stroke drawing, loading and re-scaling: the point-scale table, the
// normalised stroke space, the RTA band grid and the simplification of drawn pixel points.
// Pure functions in single precision (the band grid is RtaBandLayout's); message thread in
// practice, but nothing here has state.
namespace StrokeGeometry
{
struct PointScaleChoice
{
    const char* label; // UTF-8
    float factor;      // display points per source point; -1: one per RTA band centre
};

inline constexpr std::array<PointScaleChoice, 10> pointScaleChoices{ {
    { "1/16", 0.0625f },
    { "1/8", 0.125f },
    { "1/4", 0.25f },
    { "1/2", 0.5f },
    { "\xe2\x89\xa1", 1.0f }, // U+2261, one to one
    { "2", 2.0f },
    { "4", 4.0f },
    { "8", 8.0f },
    { "16", 16.0f },
    { "\xe2\x88\x9e", -1.0f }, // U+221E, band centres
} };

inline constexpr int defaultPointScaleRow = 4;
inline constexpr int bandCentreRow = 9;

// A pointScale outside the table is treated as its nearest row.
const PointScaleChoice& pointScaleChoice (int row) noexcept;

// The normalised stroke space: x is logarithmic over 17..24000 Hz (frequencies clamped into
// it), y linear over -125..+20 dB (not clamped).
inline constexpr float spaceLowestHz = SpectrumLimits::lowestFrequencyHz;
inline constexpr float spaceHighestHz = SpectrumLimits::highestFrequencyHz;
inline constexpr float spaceLowestDb = -125.0f;
inline constexpr float spaceSpanDb = 145.0f;

float normalisedX (float frequencyHz) noexcept;
float frequencyFromNormalisedX (float x) noexcept;
float normalisedY (float levelDb) noexcept;
float levelFromNormalisedY (float y) noexcept;

// The RTA band grid of RtaBandLayout, under the names stroke code uses. The position is
// real-valued; the band number is RtaBandLayout's, 0 for a bandCount below 1.
float bandPosition (float frequencyHz, int bandCount) noexcept;
int bandNumber (float frequencyHz, int bandCount) noexcept;
float bandCentreHz (int band, int bandCount) noexcept;

// Distance from p to the segment a..b, in the points' unit: to the foot of the perpendicular when
// the segment has a length and the foot falls on it, else to the nearer end. All of it in double
// precision, so that stroke thinning and the stroke hit test measure alike.
double distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept;

// Ramer-Douglas-Peucker thinning of drawn pixel points, iterative so that a long stroke cannot
// exhaust the call stack. Returns the kept points in input order; the ends are always kept.
std::vector<juce::Point<float>> simplifyStroke (const std::vector<juce::Point<float>>& points, float tolerance);
} // namespace StrokeGeometry
