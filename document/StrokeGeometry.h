#pragma once

#include "document/SpectrumLimits.h"
#include "document/ViewportRange.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Geometry shared by stroke drawing, loading and re-scaling: the point-scale table, the
// normalised stroke space, the RTA band grid, the simplification of drawn pixel points and the
// most points a stroke keeps.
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

// How many of the viewport's narrowest spans (one octave, 6 dB) it takes to cover everything a
// stroke can lie in (17 Hz to 24 kHz, -148 to +20 dB): 11 across and 28 down.
constexpr int finestViewsAcross() noexcept
{
    int views = 0;

    for (auto hz = SpectrumLimits::lowestFrequencyHz; hz < SpectrumLimits::highestFrequencyHz; hz *= ViewportRange::minimumSpanRatio)
        ++views;

    return views;
}

constexpr int finestViewsDown() noexcept
{
    int views = 0;

    for (auto db = SpectrumLimits::lowestLevelDb; db < SpectrumLimits::highestLevelDb; db += ViewportRange::minimumSpanDb)
        ++views;

    return views;
}

// The most points a stroke holds, as drawn and as displayed: 49,704. Zoomed in as far as the
// viewport goes, on the largest editor (which the plot lies inside), the space a stroke can lie in
// is 11 x 1800 px across and 28 x 1068 px down. A stroke that crosses all of it once, from corner
// to corner a pixel at a time, has no more vertices than the two added; more points would lie
// within a pixel of each other even there. At the full view a stroke could run some 27 plot widths
// before this many points along it were a pixel apart. Every point scale is held to it, and of a
// stored stroke that holds more no more than this many are kept, spread evenly along it.
inline constexpr int maxStrokePoints = finestViewsAcross() * SpectrumLimits::largestEditorWidthPx
                                       + finestViewsDown() * SpectrumLimits::largestEditorHeightPx;

// The indices, in order, of at most maxCount of the points (Hz, dB), spaced evenly along their
// length in the normalised stroke space (by index where the stroke has no length), the first and
// the last always among them; every index when there are no more points than maxCount. What is
// kept of a stored stroke longer than maxStrokePoints.
std::vector<size_t> evenlySpreadIndices (const std::vector<juce::Point<float>>& points, size_t maxCount);

// Distance from p to the segment a..b, in the points' unit: to the foot of the perpendicular when
// the segment has a length and the foot falls on it, else to the nearer end. All of it in double
// precision, so that stroke thinning and the stroke hit test measure alike.
double distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept;

// Ramer-Douglas-Peucker thinning of drawn pixel points, iterative so that a long stroke cannot
// exhaust the call stack. Returns the kept points in input order; the ends are always kept.
std::vector<juce::Point<float>> simplifyStroke (const std::vector<juce::Point<float>>& points, float tolerance);
} // namespace StrokeGeometry
