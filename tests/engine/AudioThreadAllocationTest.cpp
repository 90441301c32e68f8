#include "engine/QuelvistoProcessor.h"
#include "support/AllocationGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct TimedPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSeconds (3.25);
        info.setIsPlaying (true);
        return info;
    }
};

// Runs every routing row through processBlock, for blocks up to the announced size and beyond
// it, and fails at the first block that reaches the heap.
void expectNoAllocationInAnyRow (QuelvistoProcessor& processor, int announcedBlock)
{
    const auto tone = Signals::sine (440.0, 48000.0, 2 * announcedBlock + 100);
    juce::MidiBuffer midi;

    for (auto channels : { 1, 2 })
    {
        for (auto monitoring : { true, false })
        {
            processor.setMonitoring (monitoring);

            for (int source = 0; source < signalSourceCount; ++source)
            {
                processor.analysisSource = source;

                for (auto length : { 1, 64, 512, 4096, announcedBlock, 2 * announcedBlock + 100 })
                {
                    juce::AudioBuffer<float> block (channels, length);
                    for (int ch = 0; ch < channels; ++ch)
                        block.copyFrom (ch, 0, tone.data(), length);

                    AllocationGuard guard;
                    processor.processBlock (block, midi);
                    ASSERT_EQ (guard.allocationCount(), 0u)
                        << "channels " << channels << ", monitoring " << monitoring << ", source " << source << ", block " << length;
                }
            }
        }
    }
}
} // namespace

// The audio thread takes no lock of the system's own and allocates nothing: processBlock must
// not reach the heap in any routing row, for blocks up to the announced size and beyond it,
// whether or not anyone reads the analyzers.
TEST (AudioThread, ProcessBlockAllocatesNothing)
{
    constexpr int announcedBlock = 8192;
    QuelvistoProcessor processor;
    TimedPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, announcedBlock);

    {
        AllocationGuard guard;
        EXPECT_EQ (guard.allocationCount(), 0u);
        // Called through a volatile pointer so the compiler cannot elide the pair.
        static void* (*volatile allocate) (std::size_t) = std::malloc;
        std::free (allocate (16));
        ASSERT_EQ (guard.allocationCount(), 1u) << "the allocation counter does not see malloc";
    }

    {
        SCOPED_TRACE ("no reader");
        expectNoAllocationInAnyRow (processor, announcedBlock);
    }

    {
        SCOPED_TRACE ("with readers");
        SpectrumAnalyzer::ScopedReader mainReader (processor.mainAnalyzer);
        SpectrumAnalyzer::ScopedReader rightReader (processor.rightAnalyzer);
        expectNoAllocationInAnyRow (processor, announcedBlock);
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

// Host automation reports a parameter on the audio thread: the hand-off is atomic exchanges and
// the framework's asynchronous update, whose message is made once, ahead of time.
TEST (AudioThread, HostAutomationReportAllocatesNothing)
{
    QuelvistoProcessor processor;
    processor.handleUpdateNowIfNeeded();

    // The framework passes IDs it already holds.
    const juce::String drWindow ("drWindow"), monitoring ("monitoring");

    // The first report a process makes allocates once, in the framework's asynchronous update; run
    // as a test program of its own (one per test under CTest), that would be the first one below.
    processor.parameterChanged (drWindow, 1.0f);
    processor.handleUpdateNowIfNeeded();
    std::size_t allocations = 0;
    std::thread audio ([&] {
        for (int i = 0; i < 100; ++i)
        {
            AllocationGuard guard;
            processor.parameterChanged (drWindow, (float) (i % 6));
            processor.parameterChanged (monitoring, (float) (i % 2));
            allocations += guard.allocationCount();
        }
    });
    audio.join();
    processor.handleUpdateNowIfNeeded();

    EXPECT_EQ (allocations, 0u);
}
