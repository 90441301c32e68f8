#include "display/SpectrumComponent.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// One display tick of the spectrum view as its timer makes it, at its dearest: the stereo source
// (the two channels combined by power in every bin), a tilt, 31 bands with their envelopes and a
// new frame each tick. The analyzer threads do not run; the frames are published outside the
// timed part, as the analyzers do in their own threads. The baseline is the bare FFTW transform
// of the same order (AnalyzerFrameBench).
namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr double tickMs = 1000.0 / 30.0;

// A falling spectrum whose two channels differ, so that the power mean has work in every bin.
std::vector<float> channelLevels (int order, float wobbleDb, double phase)
{
    const auto bins = (size_t) (2 << order) + 1;
    const auto fftSize = 4 << order;
    std::vector<float> levels (bins);

    for (size_t k = 0; k < bins; ++k)
    {
        const auto hz = (double) k * sampleRateHz / fftSize;
        levels[k] = (float) (-30.0 - 10.0 * std::log10 (1.0 + hz / 100.0) + wobbleDb * std::sin ((double) k * 0.01 + phase));
    }

    return levels;
}

struct TickRig
{
    explicit TickRig (int order)
        : fftSize (4 << order)
    {
        for (auto* analyzer : { &mainAnalyzer, &rightAnalyzer })
        {
            analyzer->setSampleRate (sampleRateHz);
            SpectrumAnalyzerTestAccess::setProducedOrder (*analyzer, order);
        }

        frames = { channelLevels (order, 6.0f, 0.0), channelLevels (order, 6.0f, 1.0), channelLevels (order, 4.0f, 2.0), channelLevels (order, 4.0f, 3.0) };
        view = std::make_unique<SpectrumComponent> (mainAnalyzer, viewportRange, displayMode, annotationModel, rightAnalyzer, &source, &tilt, [this] { return nowMs; });
        view->pauseUpdates(); // the bench ticks by hand
        view->setSize (800, 534);

        for (int i = 0; i < 10; ++i)
        {
            publish();
            tick();
        }
    }

    void publish()
    {
        const auto pair = (size_t) (2 * (count++ % 2));
        SpectrumAnalyzerTestAccess::publishFrame (mainAnalyzer, frames[pair], fftSize);
        SpectrumAnalyzerTestAccess::publishFrame (rightAnalyzer, frames[pair + 1], fftSize);
    }

    void tick()
    {
        nowMs += tickMs;
        view->timerCallback();
    }

    const int fftSize;
    SpectrumAnalyzer mainAnalyzer;
    SpectrumAnalyzer rightAnalyzer;
    ViewportRange viewportRange;
    SpectrumDisplayMode displayMode; // 31 bands
    AnnotationModel annotationModel;
    std::atomic<int> source{ (int) SignalSource::stereo };
    float tilt = 4.5f;
    double nowMs = 1000.0;
    std::vector<std::vector<float>> frames;
    int count = 0;
    std::unique_ptr<SpectrumComponent> view; // last, so that it goes first
};

void spectrumTick (benchmark::State& state, int order)
{
    TickRig rig (order);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.publish();
        state.ResumeTiming();
        rig.tick();
        benchmark::DoNotOptimize (rig.view.get());
    }
}

void BM_SpectrumTickOrder13 (benchmark::State& state) { spectrumTick (state, 13); }
void BM_SpectrumTickOrder16 (benchmark::State& state) { spectrumTick (state, 16); }
} // namespace

BENCHMARK (BM_SpectrumTickOrder13);
BENCHMARK (BM_SpectrumTickOrder16);
