#pragma once

#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

// The forward transform of a real signal of 2^order samples into its bins from 0 Hz to half the
// sample rate, planned once. Only the first samples of the input are the caller's; the rest are
// zeros (the transform pads the signal). Where the build links FFTW, FFTW is called here
// directly: juce::dsp::FFT plans its FFTW transform for unaligned data, which keeps FFTW from its
// vector code and costs half as much again as the transform itself at the analyzer's sizes. Here
// the buffer is FFTW's own, aligned, and the transform works in place: one buffer instead of two
// keeps more of it in the cache between frames, and FFTW's in-place plans run faster at these
// sizes; the zero padding is written again before each transform. Elsewhere juce::dsp::FFT does
// the work.
//
// Threads: one owner thread. Construction and destruction may run on several threads at once
// (each analyzer and the reference curve plan their own); they take a lock around FFTW's planner,
// which is not thread-safe. perform() takes none.
class RealTransform
{
public:
    // signalLength: how many of the 2^order input samples the caller writes; the rest are zeros.
    RealTransform (int order, int signalLength);
    ~RealTransform();

    int getSize() const noexcept { return size; }

    // The signalLength samples to transform, written by the caller before each perform().
    float* input() noexcept { return data; }

    // Bins 0..size/2 as (re, im) pairs, valid after perform() until the next write to input().
    const float* bins() const noexcept { return data; }

    void perform() noexcept;

    RealTransform (const RealTransform&) = delete;
    RealTransform& operator= (const RealTransform&) = delete;

private:
    int size = 0;
    int signalLength = 0;
    float* data = nullptr; // size + 2 floats: the input, then the bins in its place
    void* plan = nullptr;  // FFTW's plan, when FFTW is linked

    // Without FFTW.
    std::unique_ptr<juce::dsp::FFT> fallback;
    std::vector<float> fallbackWork;
};
