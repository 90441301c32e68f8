/*
 * Times one analyzer frame, fed by a hop of noise, against the bare FFTW transform of the same 4N
 * size, at orders 13 and 16, so that main() can print their ratio. The analyzer bench feeds the
 * builder two hops before timing starts. Each timed iteration then feeds one more hop, and the
 * callback writes the levels into a frame.
 */
#include "engine/SpectrumFrameBuilder.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> noise (size_t length)
{
    std::vector<float> samples (length);
    // A fixed seed gives every run the same noise, and nextFloat's range of 0 to 1 maps to -1 to
    // 1.
    juce::Random random (42);
    for (auto& sample : samples)
        sample = random.nextFloat() * 2.0f - 1.0f;
    return samples;
}

// One analyzer frame: a hop of N/2 samples, the window, the 4N transform and the dB levels.
void analyzerFrame (benchmark::State& state, int order)
{
    SpectrumFrameBuilder builder (order);
    SpectrumFrame frame;
    // 1 << 13 is 8192, so the hop holds 4096 samples at order 13 and 32768 at order 16.
    const auto hop = noise ((size_t) (1 << order) / 2);
    const auto onFrame = [&] { builder.writeLevels (frame); };

    // Two hops go in untimed, so the timed loop starts from a builder that has already been fed.
    for (int i = 0; i < 2; ++i)
        builder.addSamples (hop.data(), (int) hop.size(), onFrame);

    for (auto _ : state)
    {
        builder.addSamples (hop.data(), (int) hop.size(), onFrame);
        benchmark::DoNotOptimize (frame.levels.data());
    }
}

// The bare real-to-complex FFTW transform of the analyzer's size (4N), planned once.
void bareFftw (benchmark::State& state, int order)
{
    // At order 13 this is 4 << 13 = 32768 real samples, which give 32768 / 2 + 1 = 16385 complex
    // bins.
    const auto size = 4 << order;
    auto input = noise ((size_t) size);
    std::vector<fftwf_complex> output ((size_t) size / 2 + 1);
    // The plan is made once, outside the timed loop, with FFTW_ESTIMATE so that no trial
    // transforms run while planning.
    auto plan = fftwf_plan_dft_r2c_1d (size, input.data(), output.data(), FFTW_ESTIMATE);

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::DoNotOptimize (output.data());
    }

    fftwf_destroy_plan (plan);
}

void BM_AnalyzerFrameOrder13 (benchmark::State& state) { analyzerFrame (state, 13); }
void BM_BareFftwOrder13 (benchmark::State& state) { bareFftw (state, 13); }
void BM_AnalyzerFrameOrder16 (benchmark::State& state) { analyzerFrame (state, 16); }
void BM_BareFftwOrder16 (benchmark::State& state) { bareFftw (state, 16); }
} // namespace

BENCHMARK (BM_AnalyzerFrameOrder13);
BENCHMARK (BM_BareFftwOrder13);
BENCHMARK (BM_AnalyzerFrameOrder16);
BENCHMARK (BM_BareFftwOrder16);
