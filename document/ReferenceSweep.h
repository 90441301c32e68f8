#pragma once

#include "document/ReferenceCurveModel.h"
#include "document/SpectrumLimits.h"

#include <vector>

// The reference test signal, a 20 s full-scale exponential sine sweep from 20 Hz to 20 kHz, and
// the curve it traces on the analyzer. Message thread only (the display's timer).
//
// Sweep variants lay the sweep on two channels, the right one being the left times a:
// 0 dual mono (a = 1), 1 polarity inverted (a = -1), 2 left only (a = 0); any other as 0.
namespace ReferenceSweep
{
inline constexpr double sweepLengthSeconds = 20.0;
inline constexpr double startFrequencyHz = 20.0;
inline constexpr double endFrequencyHz = 20000.0;
inline constexpr int minOrder = SpectrumLimits::minFftOrder;
inline constexpr int maxOrder = SpectrumLimits::maxFftOrder;
inline constexpr int minPoints = 4;

// The sweep at sampleRateHz, starting on a zero crossing, without fades; empty when the rate
// gives no samples.
std::vector<float> generateReferenceSweep (double sampleRateHz);

// Runs the analyzer's frame analysis (Hann window, 4x zero padding) over the sweep at points
// frequencies spaced evenly in log frequency. The model stays empty unless sampleRateHz is
// positive, points is at least minPoints, order is within minOrder..maxOrder and the sweep is
// longer than 2^order samples.
ReferenceCurveModel buildReferenceModel (int variant,
                                         int order,
                                         double sampleRateHz,
                                         const std::vector<float>& sweep,
                                         int points);

// Amplitude gain of the analysed source when the sweep is laid on the channels as variant says;
// 0 for a value that is no SignalSource.
double referenceSourceGain (SignalSource source, int variant);
} // namespace ReferenceSweep
