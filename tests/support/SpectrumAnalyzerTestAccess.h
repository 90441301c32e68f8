#pragma once

#include "engine/SpectrumAnalyzer.h"

#include <vector>

// Reaches an analyzer's internals for tests. Only for analyzers whose thread is not running, so
// the test stands in for the analyzer thread (the queue's only consumer, the frames' only writer).
struct SpectrumAnalyzerTestAccess
{
    static std::vector<float> drainQueue (SpectrumAnalyzer& analyzer)
    {
        jassert (! analyzer.isThreadRunning());
        std::vector<float> samples;
        const auto scope = analyzer.fifo.read (analyzer.fifo.getNumReady());
        samples.insert (samples.end(), analyzer.fifoBuffer.begin() + scope.startIndex1, analyzer.fifoBuffer.begin() + scope.startIndex1 + scope.blockSize1);
        samples.insert (samples.end(), analyzer.fifoBuffer.begin() + scope.startIndex2, analyzer.fifoBuffer.begin() + scope.startIndex2 + scope.blockSize2);
        return samples;
    }

    // Empties the queue without reading what it held, as a consumer that only keeps up would.
    static void discardQueue (SpectrumAnalyzer& analyzer)
    {
        jassert (! analyzer.isThreadRunning());
        analyzer.fifo.read (analyzer.fifo.getNumReady());
    }

    // Samples waiting in the queue; safe while the thread runs (the queue's counts are atomic).
    static int queuedSampleCount (const SpectrumAnalyzer& analyzer) { return analyzer.fifo.getNumReady(); }

    // The lock each pass of the analysis holds, which the thread also takes as its run ends.
    static juce::CriticalSection& passLock (SpectrumAnalyzer& analyzer) { return analyzer.passLock; }

    // Whether the running thread has asked to be woken for samples the queue does not hold yet,
    // and so sleeps, or is about to: it publishes no frame until more are pushed. Safe while the
    // thread runs.
    static bool sleepsForSamples (const SpectrumAnalyzer& analyzer)
    {
        const auto awaited = analyzer.wakeAtQueuedSamples.load();
        return awaited != SpectrumAnalyzer::noWakeWanted && analyzer.fifo.getNumReady() < awaited;
    }

    // Publishes a frame exactly as the analyzer thread does, raising the frame counter by one.
    static void publishFrame (SpectrumAnalyzer& analyzer, const std::vector<float>& levels, int fftSize)
    {
        jassert (! analyzer.isThreadRunning());
        auto& slot = analyzer.frameSlots[(size_t) analyzer.writeSlot];
        slot.levels = levels;
        slot.fftSize = fftSize;
        analyzer.publishWrittenSlot();
    }

    // Makes the analyzer report the order (and its transform size) that its thread would produce
    // after an order switch.
    static void setProducedOrder (SpectrumAnalyzer& analyzer, int order)
    {
        jassert (! analyzer.isThreadRunning());
        analyzer.currentOrder.store (order);
        analyzer.fftSize.store (4 << order);
    }
};
