#include "engine/QuelvistoProcessor.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockLength = 512;

juce::AudioBuffer<float> makeStereoBlock()
{
    juce::AudioBuffer<float> block (2, blockLength);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockLength; ++i)
            block.setSample (ch, i, (float) std::sin (0.05 * i + ch));
    return block;
}

// What a host pays at least for a pass-through plug-in: one copy of the block.
void BM_CopyStereo512 (benchmark::State& state)
{
    const auto input = makeStereoBlock();
    juce::AudioBuffer<float> output (2, blockLength);

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, 0, input, ch, 0, blockLength);
        benchmark::DoNotOptimize (output.getReadPointer (1));
        benchmark::ClobberMemory();
    }
}

// The least that handing the block to the analyzers costs: each channel copied into a ring of the
// analyzer queue's size, with no queue around it. The ring's slots were last written a lap ago,
// so they are no longer in the first-level cache, as in the real queue; this, not the queue's
// bookkeeping, is most of what processBlock costs above the plain copy.
void BM_CopyStereo512IntoRings (benchmark::State& state)
{
    const auto input = makeStereoBlock();
    std::vector<std::vector<float>> rings (2, std::vector<float> ((size_t) SpectrumAnalyzer::queueCapacity));
    size_t position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy (input.getReadPointer (ch), input.getReadPointer (ch) + blockLength, rings[(size_t) ch].begin() + (std::ptrdiff_t) position);

        position = (position + blockLength) % rings[0].size();
        benchmark::DoNotOptimize (rings[1].data());
        benchmark::ClobberMemory();
    }
}

// The analyzer threads are stopped and their queues emptied every 100 blocks, so every block is
// really queued: a full queue would only measure the cost of dropping samples. Emptying moves two
// counters, which costs less than pausing the clock would (each pause reads the thread's CPU
// clock, a system call).
void BM_ProcessBlockStereo512 (benchmark::State& state)
{
    QuelvistoProcessor processor;
    processor.prepareToPlay (48000.0, blockLength);
    processor.releaseResources();
    auto block = makeStereoBlock();
    juce::MidiBuffer midi;
    int blocksQueued = 0;

    for (auto _ : state)
    {
        processor.processBlock (block, midi);
        benchmark::ClobberMemory();

        if (++blocksQueued == 100)
        {
            SpectrumAnalyzerTestAccess::discardQueue (processor.mainAnalyzer);
            SpectrumAnalyzerTestAccess::discardQueue (processor.rightAnalyzer);
            blocksQueued = 0;
        }
    }
}
} // namespace

BENCHMARK (BM_CopyStereo512);
BENCHMARK (BM_CopyStereo512IntoRings);
BENCHMARK (BM_ProcessBlockStereo512);
