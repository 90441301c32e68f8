/*
 * Test signals built sample by sample, the same on every run.
 */
#pragma once

#include <cmath>
#include <vector>

namespace Signals
{
// Sample i is amplitude·sin(2π·f·i/rate), so 1 kHz at 48 kHz repeats every 48 samples.
inline std::vector<float> sine (double frequencyHz, double sampleRateHz, int length, float amplitude = 1.0f)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequencyHz * i / sampleRateHz);
    return samples;
}

// A reproducible noise-like signal: distinct values so that routing mix-ups show.
inline std::vector<float> ramp (int length, float offset, float step)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = offset + step * (float) (i % 997) - 0.5f;
    return samples;
}
} // namespace Signals
