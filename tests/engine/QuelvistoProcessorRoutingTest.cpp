/*
 * Tests how QuelvistoProcessor routes each block. For every combination of monitoring, channel
 * count and analysis source, it checks which samples reach the main and right analyzer queues, and
 * that the audio leaves unchanged. runCase builds a fresh processor for each row, feeds it two
 * ramps and compares each drained queue bit for bit against expected. Further tests cover host
 * time recording, the framework's fixed answers, accepted bus layouts, the prepare and release
 * cycle of the analyzer threads, and feeding running analyzers only while a ScopedReader exists.
 */
#include "engine/QuelvistoProcessor.h"
#include "support/Signals.h"
#include "support/SpectrumAnalyzerTestAccess.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Describes what a queue should hold after one block. nothing means no samples at all, zeros means
// a block length of zeros, and mid and side are half the sum and half the difference of the two
// channels.
enum class Expect
{
    nothing,
    zeros,
    left,
    right,
    mid,
    side
};

// One row of the routing table; main and right name what the main and right analyzers should
// receive.
struct RoutingCase
{
    bool monitoring;
    int channels;
    SignalSource source;
    Expect main;
    Expect right;
};

// Runs one block through a processor whose analyzer threads are stopped, so the queues keep
// exactly what the audio thread pushed.
struct RoutingFixture
{
    // Both buses get the same mono or stereo set, the only layouts the layout test accepts. The
    // routing cases show that processBlock still feeds the queues after this release.
    explicit RoutingFixture (int channels, int announcedBlock = 512)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        processor.setBusesLayout ({ { set }, { set } });
        processor.prepareToPlay (48000.0, announcedBlock);
        processor.releaseResources();
    }

    QuelvistoProcessor processor;
};

// An empty vector stands for nothing, and is returned on the first pass of the loop. For example,
// with left 0.1 and right 0.3, mid gives 0.2 and side gives -0.1.
std::vector<float> expected (Expect what, const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<float> out (left.size());

    for (size_t i = 0; i < left.size(); ++i)
    {
        switch (what)
        {
            case Expect::nothing: return {};
            case Expect::zeros: out[i] = 0.0f; break;
            case Expect::left: out[i] = left[i]; break;
            case Expect::right: out[i] = right[i]; break;
            case Expect::mid: out[i] = (left[i] + right[i]) * 0.5f; break;
            case Expect::side: out[i] = (left[i] - right[i]) * 0.5f; break;
        }
    }

    return out;
}

void runCase (const RoutingCase& c, int blockLength, int announcedBlock)
{
    RoutingFixture fixture (c.channels, announcedBlock);
    auto& processor = fixture.processor;
    processor.analysisSource = (int) c.source;
    processor.setMonitoring (c.monitoring);

    // Two different ramps, so a swap of left and right, or a mix-up of mid and side, changes the
    // queued values.
    const auto left = Signals::ramp (blockLength, 0.0f, 0.001f);
    const auto right = Signals::ramp (blockLength, 0.3f, -0.0007f);

    juce::AudioBuffer<float> buffer (c.channels, blockLength);
    buffer.copyFrom (0, 0, left.data(), blockLength);
    if (c.channels > 1)
        buffer.copyFrom (1, 0, right.data(), blockLength);

    // The block is copied before processing, so that the output can be checked sample for sample
    // against what went in.
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // With one channel, the left ramp also serves as the right input. Mid is then (l + l) * 0.5 =
    // l, and side is exactly zero, matching the mono rows of the table.
    const auto rightInput = c.channels > 1 ? right : left;
    const auto label = ::testing::Message() << "monitoring " << c.monitoring << ", channels " << c.channels
                                            << ", source " << (int) c.source << ", block " << blockLength;

    // EXPECT_EQ on float vectors needs exact equality, so the queued values must match the float
    // expressions in expected bit for bit.
    EXPECT_EQ (SpectrumAnalyzerTestAccess::drainQueue (processor.mainAnalyzer), expected (c.main, left, rightInput)) << label;
    EXPECT_EQ (SpectrumAnalyzerTestAccess::drainQueue (processor.rightAnalyzer), expected (c.right, left, rightInput)) << label;

    // The audio leaves exactly as it came.
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < blockLength; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << label;
}

using S = SignalSource;
using E = Expect;

// With monitoring off, the main analyzer gets zeros of the block's length instead of the signal.
// Only the stereo source feeds the right analyzer. With mono input, every source but side follows
// the left channel.
const RoutingCase routingTable[] = {
    { false, 2, S::stereo, E::zeros, E::zeros },
    { false, 2, S::left, E::zeros, E::nothing },
    { false, 2, S::right, E::zeros, E::nothing },
    { false, 2, S::mid, E::zeros, E::nothing },
    { false, 2, S::side, E::zeros, E::nothing },
    { false, 1, S::stereo, E::zeros, E::zeros },
    { false, 1, S::left, E::zeros, E::nothing },
    { true, 1, S::stereo, E::left, E::left },
    { true, 1, S::left, E::left, E::nothing },
    { true, 1, S::right, E::left, E::nothing },
    { true, 1, S::mid, E::left, E::nothing },
    { true, 1, S::side, E::zeros, E::nothing },
    { true, 2, S::stereo, E::left, E::right },
    { true, 2, S::left, E::left, E::nothing },
    { true, 2, S::right, E::right, E::nothing },
    { true, 2, S::mid, E::mid, E::nothing },
    { true, 2, S::side, E::side, E::nothing },
};
} // namespace

// Each block is exactly the announced 512 samples.
TEST (QuelvistoProcessorRouting, EveryRowFeedsItsAnalyzersAndPassesAudioThrough)
{
    for (const auto& c : routingTable)
        runCase (c, 512, 512);
}

// 1000 samples against an announced 480 is more than twice the size prepared for. Every sample
// must still reach the queues in order.
TEST (QuelvistoProcessorRouting, ABlockLongerThanAnnouncedArrivesWholeAndInOrder)
{
    for (const auto& c : routingTable)
        runCase (c, 1000, 480);
}

// The same tone on both channels read as side, and a tone with its inverse read as mid, each give
// t - t or t + -t, which are exact zeros. The two 256-sample blocks together make 512 zeros.
TEST (QuelvistoProcessorRouting, IdenticalOrOppositeChannelsGiveExactZeros)
{
    RoutingFixture fixture (2);
    auto& processor = fixture.processor;
    juce::MidiBuffer midi;
    const auto tone = Signals::sine (997.0, 48000.0, 256);

    juce::AudioBuffer<float> same (2, 256);
    same.copyFrom (0, 0, tone.data(), 256);
    same.copyFrom (1, 0, tone.data(), 256);
    processor.analysisSource = (int) S::side;
    processor.processBlock (same, midi);

    juce::AudioBuffer<float> opposite (2, 256);
    opposite.copyFrom (0, 0, tone.data(), 256);
    opposite.copyFrom (1, 0, tone.data(), 256, -1.0f);
    processor.analysisSource = (int) S::mid;
    processor.processBlock (opposite, midi);

    EXPECT_EQ (SpectrumAnalyzerTestAccess::drainQueue (processor.mainAnalyzer), std::vector<float> (512, 0.0f));
}

TEST (QuelvistoProcessorRouting, EmptyBlocksAndAnEmptyScratchFeedNothing)
{
    QuelvistoProcessor processor; // never prepared: the scratch is empty
    juce::MidiBuffer midi;

    // A block of zero samples comes first, then silent 64-sample blocks for each single-channel
    // source.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    for (auto source : { S::left, S::right, S::mid, S::side })
    {
        processor.analysisSource = (int) source;
        processor.processBlock (block, midi);
    }

    EXPECT_TRUE (SpectrumAnalyzerTestAccess::drainQueue (processor.mainAnalyzer).empty());
    EXPECT_TRUE (SpectrumAnalyzerTestAccess::drainQueue (processor.rightAnalyzer).empty());
    // -1 is the host time the processor holds before any time has been recorded.
    EXPECT_EQ (processor.hostTimeSeconds.load(), -1.0);
}

namespace
{
// Returns an empty PositionInfo, with no time in it, while reportsTime is false.
struct FixedPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsTime)
            return PositionInfo{};

        PositionInfo info;
        info.setTimeInSeconds (seconds);
        return info;
    }

    bool reportsTime = true;
    double seconds = 12.5;
};
} // namespace

TEST (QuelvistoProcessorRouting, RecordsTheHostTimeOnlyWhenReported)
{
    RoutingFixture fixture (2);
    auto& processor = fixture.processor;
    FixedPlayHead playHead;
    playHead.reportsTime = false;
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    juce::MidiBuffer midi;

    processor.processBlock (block, midi);
    // With no time reported, the recorded value stays at -1.
    EXPECT_EQ (processor.hostTimeSeconds.load(), -1.0);

    playHead.reportsTime = true;
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.hostTimeSeconds.load(), 12.5);

    playHead.reportsTime = false;
    processor.processBlock (block, midi);
    // A later block that reports no time keeps the last time recorded instead of resetting it.
    EXPECT_EQ (processor.hostTimeSeconds.load(), 12.5);

    // A block of no samples does not even look at the play head.
    playHead.reportsTime = true;
    playHead.seconds = 99.0;
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.hostTimeSeconds.load(), 12.5);
    processor.setPlayHead (nullptr);
}

TEST (QuelvistoProcessor, AnswersTheFrameworksFixedQuestions)
{
    QuelvistoProcessor processor;
    EXPECT_EQ (processor.getName(), "Quelvisto");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    // Two input channels, since a processor that is never given a layout starts out stereo.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (QuelvistoProcessor, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    QuelvistoProcessor processor;
    using Set = juce::AudioChannelSet;
    // Only equal mono or stereo pairs are accepted. Mismatched sets, 5.1, disabled buses and a
    // layout with no buses are all refused.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    for (const auto& [in, out, accepted] : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported ({ { in }, { out } }), accepted) << in.getDescription() << " / " << out.getDescription();

    QuelvistoProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.isBusesLayoutSupported (noBuses));
}

TEST (QuelvistoProcessor, PrepareTwiceKeepsThreadsAndFramesAndRestartsAfterRelease)
{
    QuelvistoProcessor processor;
    // Running analyzers analyse only for a reader, as an open editor's view is one.
    SpectrumAnalyzer::ScopedReader mainReader (processor.mainAnalyzer);
    SpectrumAnalyzer::ScopedReader rightReader (processor.rightAnalyzer);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.mainAnalyzer.isThreadRunning());
    ASSERT_TRUE (processor.rightAnalyzer.isThreadRunning());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
        processor.processBlock (block, midi);

    // Sixteen blocks of 512 samples make 8192 samples, enough for one frame of order 13.
    Waiting::until ([&] { return processor.mainAnalyzer.getFrameCount() >= 1; });
    const auto frames = processor.mainAnalyzer.getFrameCount();
    EXPECT_GE (frames, 1);

    // A second prepare at another rate keeps the thread running and keeps the frame count, but
    // takes on the new sample rate.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (processor.mainAnalyzer.isThreadRunning());
    EXPECT_GE (processor.mainAnalyzer.getFrameCount(), frames);
    EXPECT_EQ (processor.mainAnalyzer.getSampleRate(), 44100.0);

    // Release stops both threads, and the following prepare starts them again.
    processor.releaseResources();
    EXPECT_FALSE (processor.mainAnalyzer.isThreadRunning());
    EXPECT_FALSE (processor.rightAnalyzer.isThreadRunning());

    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (processor.mainAnalyzer.isThreadRunning());
    EXPECT_TRUE (processor.rightAnalyzer.isThreadRunning());
}

// With the analyzer threads running, a block reaches the analyzers only while someone reads
// them; the editor's view and the host's probe are such readers.
TEST (QuelvistoProcessorRouting, RunningAnalyzersAreFedOnlyWhileSomeoneReads)
{
    QuelvistoProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;

    const auto playSeconds = [&] (double seconds) {
        // One second at 48 kHz is (int) 93.75 = 93 blocks.
        for (int i = 0; i < (int) (seconds * 48000.0 / 512.0); ++i)
            processor.processBlock (block, midi);
    };
    // The counts once the threads had time to reach the expected one, and a little more.
    const auto framesSettled = [&] (juce::int64 expected = 0) {
        // Waits until both counts reach the expected value, then waits 50 ms more, so that any
        // extra frame would show up in the equality checks. With the default of 0, it returns at
        // once.
        Waiting::until ([&] { return juce::jmin (processor.mainAnalyzer.getFrameCount(), processor.rightAnalyzer.getFrameCount()) >= expected; });

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        return std::make_pair (processor.mainAnalyzer.getFrameCount(), processor.rightAnalyzer.getFrameCount());
    };

    playSeconds (1.0);
    // Without a reader, the running analyzers queue nothing and make no frames.
    EXPECT_EQ (SpectrumAnalyzerTestAccess::queuedSampleCount (processor.mainAnalyzer), 0);
    EXPECT_EQ (SpectrumAnalyzerTestAccess::queuedSampleCount (processor.rightAnalyzer), 0);
    EXPECT_EQ (framesSettled(), std::make_pair ((juce::int64) 0, (juce::int64) 0));

    {
        SpectrumAnalyzer::ScopedReader mainReader (processor.mainAnalyzer);
        SpectrumAnalyzer::ScopedReader rightReader (processor.rightAnalyzer);
        playSeconds (1.0);

        // 93 blocks of 512 samples: (47616 - 8192) / 4096 + 1 frames of order 13 each.
        EXPECT_EQ (framesSettled (10), std::make_pair ((juce::int64) 10, (juce::int64) 10));
    }

    playSeconds (1.0);
    // Once the readers are gone, another second of audio leaves both counts at 10.
    EXPECT_EQ (framesSettled(), std::make_pair ((juce::int64) 10, (juce::int64) 10));
    processor.releaseResources();
}
