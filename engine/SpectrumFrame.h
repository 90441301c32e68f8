#pragma once

#include <vector>

// One published spectrum: 2N + 1 magnitudes in dB for a frame of N = 2^order samples.
// Entry k belongs to k x sampleRate / fftSize Hz; whoever reads a frame uses its own fftSize.
struct SpectrumFrame
{
    std::vector<float> levels;
    int fftSize = 0;
};
