/*
 * Reads a reference model's expected level at any frequency. It clamps to the end levels outside
 * the model's range, and inside it interpolates between the two neighbouring points: linear in
 * amplitude, positioned by log frequency.
 */
#include "document/ReferenceCurveModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double silentAmplitude = 1.0e-9;
} // namespace

float ReferenceCurveModel::levelAt (SignalSource source, float frequencyHz) const
{
    const auto index = (int) source;

    if (index < 0 || index >= signalSourceCount)
        return noLevelDb;

    const auto& levels = levelsDb[(size_t) index];

    // Only points that have both a frequency and a level are read.
    const auto count = std::min (frequenciesHz.size(), levels.size());

    if (! hasData || silent[(size_t) index] || count < 2 || std::isnan (frequencyHz))
        return noLevelDb;

    if (frequencyHz <= frequenciesHz.front())
        return levels.front();

    if (frequencyHz >= frequenciesHz[count - 1])
        return levels[count - 1];

    // The clamp keeps a hand-made model whose frequencies do not rise inside its vectors.
    const auto first = frequenciesHz.begin();
    // upper_bound finds the first frequency above frequencyHz, so lo and hi bracket it.
    const auto found = (size_t) (std::upper_bound (first, first + (std::ptrdiff_t) count, frequencyHz) - first);
    const auto hi = std::clamp (found, (size_t) 1, count - 1);
    const auto lo = hi - 1;

    const auto logLo = std::log ((double) frequenciesHz[lo]);
    const auto logHi = std::log ((double) frequenciesHz[hi]);
    // For example, points at 100 Hz (0 dB) and 1000 Hz (-20 dB) give t of about 0.5 at 316 Hz. The
    // amplitudes 1 and 0.1 mix to 0.55, which is about -5.2 dB.
    const auto t = logHi > logLo ? (std::log ((double) frequencyHz) - logLo) / (logHi - logLo) : 0.0;

    const auto amplitudeLo = std::pow (10.0, levels[lo] / 20.0);
    const auto amplitudeHi = std::pow (10.0, levels[hi] / 20.0);
    const auto amplitude = amplitudeLo + t * (amplitudeHi - amplitudeLo);

    // An amplitude of 1e-9 or less (-180 dB) reads as no level, which avoids taking the log of
    // zero.
    return amplitude > silentAmplitude ? (float) (20.0 * std::log10 (amplitude)) : noLevelDb;
}
