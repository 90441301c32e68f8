#pragma once

#include "display/SpectrumComponent.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <memory>
#include <vector>

// A spectrum view over models and analyzers of its own, whose analyzer threads do not run: the
// test publishes frames in their place and drives the ticks with a clock it advances by hand.
struct SpectrumComponentTestRig
{
    static constexpr double sampleRateHz = 48000.0;
    static constexpr int order13Bins = 16385;
    static constexpr int order13FftSize = 32768;
    static constexpr double tickMs = 1000.0 / 30.0;

    explicit SpectrumComponentTestRig (int width = 800, int height = 534)
    {
        mainAnalyzer.setSampleRate (sampleRateHz);
        rightAnalyzer.setSampleRate (sampleRateHz);
        view = std::make_unique<SpectrumComponent> (mainAnalyzer, viewportRange, displayMode, annotationModel, rightAnalyzer, &source, &tilt, [this] { return nowMs; });
        view->pauseUpdates(); // the test ticks by hand
        view->setSize (width, height);
    }

    void tick (double afterMs = tickMs)
    {
        nowMs += afterMs;
        view->timerCallback();
    }

    // Publishes one frame of the given levels on the main analyzer (and the right one for the
    // stereo source), then ticks.
    void publishAndTick (const std::vector<float>& levels, int fftSize = order13FftSize)
    {
        publish (levels, fftSize);
        tick();
    }

    void publish (const std::vector<float>& levels, int fftSize = order13FftSize)
    {
        SpectrumAnalyzerTestAccess::publishFrame (mainAnalyzer, levels, fftSize);

        if (source.load() == (int) SignalSource::stereo)
            SpectrumAnalyzerTestAccess::publishFrame (rightAnalyzer, levels, fftSize);
    }

    // Enough frames for the traces to reach the levels and the envelopes to close on them.
    void settleAt (const std::vector<float>& levels, int fftSize = order13FftSize, int frames = 60)
    {
        for (int i = 0; i < frames; ++i)
            publishAndTick (levels, fftSize);
    }

    static std::vector<float> flat (float levelDb, int bins = order13Bins) { return std::vector<float> ((size_t) bins, levelDb); }

    struct BandReadout
    {
        float level = 0.0f, drAmount = 0.0f, drMin = 0.0f, drMax = 0.0f;
    };

    BandReadout bandAt (float hz) const
    {
        BandReadout r;
        view->bandReadoutAt (hz, r.level, r.drAmount, r.drMin, r.drMax);
        return r;
    }

    SpectrumAnalyzer mainAnalyzer;
    SpectrumAnalyzer rightAnalyzer;
    ViewportRange viewportRange;
    SpectrumDisplayMode displayMode;
    AnnotationModel annotationModel;
    std::atomic<int> source{ (int) SignalSource::stereo };
    float tilt = 0.0f;
    double nowMs = 1000.0;
    std::unique_ptr<SpectrumComponent> view; // last, so that it goes first
};
