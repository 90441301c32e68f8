#pragma once

#include "engine/SpectrumAnalyzer.h"

#include <vector>

// Reads the samples waiting in an analyzer's queue. Only for analyzers whose thread is not
// running, so the test is the queue's only consumer.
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
};
