#pragma once

#include "document/RtaBandLayout.h"
#include "document/SpectrumLimits.h"

#include <vector>

// The bin arithmetic that the spectrum view, its read-outs and the annotation tools share, and
// the RTA band layout (RtaBandLayout) under the names the view uses. Bin k of a spectrum lies at
// k x sampleRate / fftSize Hz.
//
// Plain functions of their arguments; any thread may call them (the views call them on the
// message thread).
namespace SpectrumBins
{
inline constexpr float floorDb = SpectrumLimits::floorDb;
inline constexpr float lowestBandHz = RtaBandLayout::lowestHz;
inline constexpr float highestBandHz = RtaBandLayout::highestHz;
inline constexpr double fallbackSampleRateHz = SpectrumLimits::fallbackSampleRateHz;

// A sample rate that is not above 0 (or not a number) counts as 44100 Hz.
double effectiveSampleRate (double sampleRateHz) noexcept;

// A fractional bin position as an index in 0..limit. The position is clamped in floating point
// first, so that huge or infinite positions (and NaN, which gives 0) never reach an integer
// conversion.
int clampedBinIndex (double position, int limit) noexcept;

// RtaBandLayout::bandNumber: the band of hz among bandCount bands, hz being clamped to
// 20..20000 Hz (so 0 Hz, negative frequencies and NaN land in band 0); -1 when bandCount is
// below 1.
int spectrumBandIndex (float hz, int bandCount) noexcept;

float bandLowEdgeHz (int band, int bandCount) noexcept;
float bandHighEdgeHz (int band, int bandCount) noexcept;

// The highest of count values from first on (count at least 1), in vector steps: a trace's
// column or band may hold thousands of bins at the highest orders.
float highestOf (const float* first, int count) noexcept;

// The highest of the bins between loHz and hiHz (both included). When no bin lies between them,
// the value at the geometric centre of the two edges, interpolated between its neighbouring bins.
// floorDb for an empty vector or an fftSize that is not above 0.
float maxOverBinRange (const std::vector<float>& values, double sampleRateHz, int fftSize, float loHz, float hiHz);

// The value at hz by linear interpolation between the neighbouring bins, the ends holding
// beyond the ends; floorDb for fewer than 2 values.
float interpolateBins (const std::vector<float>& values, double sampleRateHz, int fftSize, float hz);

// The power mean of two levels: 10 log10 ((10^(a/10) + 10^(b/10)) / 2), never below floorDb.
float powerMeanDb (float aDb, float bDb) noexcept;
} // namespace SpectrumBins
