#pragma once

#include <cstddef>
#include <vector>

// One published spectrum: 2N + 1 magnitudes in dB for a frame of N = 2^order samples.
// Entry k belongs to k x sampleRate / fftSize Hz; whoever reads a frame uses its own fftSize.
struct SpectrumFrame
{
    std::vector<float> levels;
    int fftSize = 0;

    // The first of the bins that hold the highest level (as std::max_element finds it); 0 when
    // there are no levels. The levels are finite, as the analyzer writes them.
    std::size_t loudestBin() const noexcept;
};
