/*
 * Turns frequencies into fractional bin positions, hz x fftSize / rate, and reads spectra there,
 * either as the maximum over a bin span or by linear interpolation between neighbouring bins.
 * Positions are clamped in floating point before any integer conversion. The band functions
 * forward to RtaBandLayout, and powerMeanDb to DecibelVectors.
 */
#include "display/SpectrumBins.h"

#include "engine/DecibelVectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace SpectrumBins
{
namespace
{
// Clamps a fractional bin position into 0..last before it is turned into an index, so that huge
// or non-finite frequencies never reach an integer conversion.
double clampBinPosition (double position, int lastIndex) noexcept
{
    // Written as not-above-zero so that NaN also lands on 0.
    if (! (position > 0.0))
        return 0.0;

    return std::min (position, (double) lastIndex);
}

float interpolateAt (const std::vector<float>& values, double position)
{
    // Needs at least 2 values: k stops at the last pair, so with 5 values position 4.0 gives k 3,
    // fraction 1, the last value itself, and 2.25 gives a quarter of the way from values[2] to
    // values[3].
    const auto lastPair = (int) values.size() - 2;
    const auto p = clampBinPosition (position, (int) values.size() - 1);
    const auto k = std::min ((int) p, lastPair);
    const auto fraction = std::clamp (p - k, 0.0, 1.0);
    return values[(size_t) k] + (values[(size_t) k + 1] - values[(size_t) k]) * (float) fraction;
}
} // namespace

double effectiveSampleRate (double sampleRateHz) noexcept
{
    return sampleRateHz > 0.0 ? sampleRateHz : fallbackSampleRateHz;
}

int clampedBinIndex (double position, int limit) noexcept
{
    return (int) clampBinPosition (position, limit);
}

int spectrumBandIndex (float hz, int bandCount) noexcept
{
    return RtaBandLayout::bandNumber (hz, bandCount);
}

float bandLowEdgeHz (int band, int bandCount) noexcept
{
    return RtaBandLayout::lowEdgeHz (band, bandCount);
}

float bandHighEdgeHz (int band, int bandCount) noexcept
{
    return RtaBandLayout::highEdgeHz (band, bandCount);
}

float maxOverBinRange (const std::vector<float>& values, double sampleRateHz, int fftSize, float loHz, float hiHz)
{
    if (values.empty() || fftSize <= 0)
        return floorDb;

    const auto rate = effectiveSampleRate (sampleRateHz);
    const auto lastIndex = (int) values.size() - 1;
    // first is rounded up and may be clamped one past the last bin, so a loHz above every bin
    // leaves first above last. At 48000 Hz and fftSize 4096, 100..110 Hz spans 8.53..9.39, so only
    // bin 9; 100..105 Hz spans 8.53..8.96 and holds no bin.
    const auto first = (int) std::ceil (clampBinPosition (loHz * (float) fftSize / rate, lastIndex + 1));
    const auto last = std::min ((int) std::floor (clampBinPosition (hiHz * (float) fftSize / rate, lastIndex)), lastIndex);

    // With loHz and hiHz both at or below 0, first and last both clamp to 0; the sign check sends
    // a negative hiHz to interpolation instead.
    if (last >= first && hiHz >= 0.0f)
        return highestOf (values.data() + first, last + 1 - first);

    // One value cannot be interpolated, so it is the answer.
    if (values.size() < 2)
        return values.front();

    const auto centre = std::sqrt ((double) loHz * (double) hiHz) * fftSize / rate;
    // A non-finite centre, such as the root of a negative product, is read at bin 0.
    return interpolateAt (values, std::isfinite (centre) ? centre : 0.0);
}

float highestOf (const float* first, int count) noexcept
{
    return juce::FloatVectorOperations::findMaximum (first, count);
}

float interpolateBins (const std::vector<float>& values, double sampleRateHz, int fftSize, float hz)
{
    if (values.size() < 2 || fftSize <= 0)
        return floorDb;

    return interpolateAt (values, fftSize * (double) hz / effectiveSampleRate (sampleRateHz));
}

float powerMeanDb (float aDb, float bDb) noexcept
{
    float mean;
    DecibelVectors::powerMeans (&aDb, &bDb, &mean, 1, floorDb);
    return mean;
}
} // namespace SpectrumBins
