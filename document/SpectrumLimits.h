#pragma once

// Limits every part of the analyser shares: the analyzer's level floor, the frequency span that
// strokes, the frequency bar and the viewport's clamps cover, and the FFT orders the analyzer
// can produce. Each is defined here once; classes that publish one under their own name alias it.
namespace SpectrumLimits
{
// Level given to silence, to bins below it and to stored values that are not finite.
inline constexpr float floorDb = -100.0f;

// The widest frequency span anything is drawn or stored over, in Hz.
inline constexpr float lowestFrequencyHz = 17.0f;
inline constexpr float highestFrequencyHz = 24000.0f;

// FFT orders the analyzer produces (a frame of 2^order samples).
inline constexpr int minFftOrder = 12;
inline constexpr int maxFftOrder = 16;
} // namespace SpectrumLimits
