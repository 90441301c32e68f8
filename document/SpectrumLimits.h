#pragma once

// Limits every part of the analyser shares: the analyzer's level floor, the frequency and level
// spans that strokes, the axis bars and the viewport's clamps cover, the FFT orders the analyzer
// can produce, the editor's largest size and the sample rate assumed until one is known. Each is
// defined here once; classes that publish one under their own name alias it.
namespace SpectrumLimits
{
// Level given to silence, to bins below it and to stored values that are not finite.
inline constexpr float floorDb = -100.0f;

// The widest frequency span anything is drawn or stored over, in Hz.
inline constexpr float lowestFrequencyHz = 17.0f;
inline constexpr float highestFrequencyHz = 24000.0f;

// The widest level span the plot shows and a drawn stroke is clamped to, in dB.
inline constexpr float lowestLevelDb = -148.0f;
inline constexpr float highestLevelDb = 20.0f;

// FFT orders the analyzer produces (a frame of 2^order samples).
inline constexpr int minFftOrder = 12;
inline constexpr int maxFftOrder = 16;

// The largest the editor window gets, in logical pixels; the plot inside it is smaller still.
inline constexpr int largestEditorWidthPx = 1800;
inline constexpr int largestEditorHeightPx = 1068;

// The rate the analyzer and a new snapshot assume before a host gives one, and the rate a bin is
// placed by when the given one is not above 0.
inline constexpr double fallbackSampleRateHz = 44100.0;
} // namespace SpectrumLimits
