#pragma once

#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

// The forward transform of a real signal of 2^order samples into its bins from 0 Hz to half the
// sample rate, planned once. Where the build links FFTW, FFTW is called here directly:
// juce::dsp::FFT plans its FFTW transform for unaligned data, which keeps FFTW from its vector
// code and costs half as much again as the transform itself at the analyzer's sizes. Here the
// buffers are FFTW's own, aligned, and the transform is out of place, so the input keeps what the
// caller wrote (zero padding is written once). Elsewhere juce::dsp::FFT does the work.
//
// Threads: one owner thread. Construction and destruction may run on several threads at once
// (each analyzer and the reference curve plan their own); they take a lock around FFTW's planner,
// which is not thread-safe. perform() takes none.
class RealTransform
{
public:
    explicit RealTransform (int order);
    ~RealTransform();

    int getSize() const noexcept { return size; }

    // getSize() samples, written by the caller; they stay as written across perform().
    float* input() noexcept { return inputData; }

    // Bins 0..size/2 as (re, im) pairs, valid after perform().
    const float* bins() const noexcept { return binData; }

    void perform() noexcept;

    RealTransform (const RealTransform&) = delete;
    RealTransform& operator= (const RealTransform&) = delete;

private:
    int size = 0;
    float* inputData = nullptr;
    float* binData = nullptr;
    void* plan = nullptr; // FFTW's plan, when FFTW is linked

    // Without FFTW.
    std::unique_ptr<juce::dsp::FFT> fallback;
    std::vector<float> fallbackInput;
    std::vector<float> fallbackWork;
};
