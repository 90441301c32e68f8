#include "engine/SpectrumAnalyzer.h"
#include "support/Signals.h"
#include "support/SpectrumAnalyzerTestAccess.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Waits until the analyzer has published the expected count and then stays quiet for a while.
bool waitForFrames (const SpectrumAnalyzer& analyzer, juce::int64 expected)
{
    Waiting::until ([&] { return analyzer.getFrameCount() >= expected; });
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    return analyzer.getFrameCount() == expected;
}
} // namespace

TEST (SpectrumAnalyzer, BeforeAnyFrameTheReaderSeesTheFloor)
{
    SpectrumAnalyzer analyzer;
    EXPECT_EQ (analyzer.getFrameCount(), 0);
    EXPECT_EQ (analyzer.getCurrentOrder(), 13);
    EXPECT_EQ (analyzer.getFftSize(), 32768);

    const auto& frame = analyzer.takeLatestFrame();
    EXPECT_EQ (frame.fftSize, 32768);
    ASSERT_EQ (frame.levels.size(), 16385u);
    EXPECT_EQ (frame.levels.front(), -100.0f);
    EXPECT_EQ (frame.levels.back(), -100.0f);
}

TEST (SpectrumAnalyzer, QueueHoldsAtMost65535Samples)
{
    SpectrumAnalyzer analyzer;
    const std::vector<float> samples (65536, 0.5f);
    analyzer.pushSamples (samples.data(), (int) samples.size());

    EXPECT_EQ (SpectrumAnalyzerTestAccess::drainQueue (analyzer).size(), 65535u);
}

TEST (SpectrumAnalyzer, DropsTheEndOfABlockThatDoesNotFit)
{
    SpectrumAnalyzer analyzer;
    const std::vector<float> first (65530, 0.0f);
    analyzer.pushSamples (first.data(), (int) first.size());

    const std::vector<float> second{ 1, 2, 3, 4, 5, 6, 7, 8 };
    analyzer.pushSamples (second.data(), (int) second.size());

    const auto queued = SpectrumAnalyzerTestAccess::drainQueue (analyzer);
    ASSERT_EQ (queued.size(), 65535u);
    EXPECT_EQ (std::vector<float> (queued.end() - 5, queued.end()), (std::vector<float>{ 1, 2, 3, 4, 5 }));
}

TEST (SpectrumAnalyzer, PublishesOneFramePerHopAndKeepsThemAcrossARestart)
{
    SpectrumAnalyzer analyzer;
    analyzer.setSampleRate (48000.0);
    const auto tone = Signals::sine (48000.0 * 100.0 / 8192.0, 48000.0, 8192 + 2 * 4096);

    // Queued before the thread starts: a backlog becomes frames published back to back.
    analyzer.pushSamples (tone.data(), (int) tone.size());
    analyzer.startThread();
    ASSERT_TRUE (waitForFrames (analyzer, 3));

    const auto taken = analyzer.takeLatestFrame();
    EXPECT_NEAR (taken.levels[400], 0.0f, 0.01f);

    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
    EXPECT_EQ (analyzer.getFrameCount(), 3);

    // Samples waiting across the restart count towards the first new frame.
    analyzer.pushSamples (tone.data(), 4096);
    analyzer.startThread();
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (analyzer.getFrameCount(), 3);
    EXPECT_EQ (analyzer.takeLatestFrame().levels, taken.levels);

    analyzer.pushSamples (tone.data(), 4096);
    EXPECT_TRUE (waitForFrames (analyzer, 4));
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
}

TEST (SpectrumAnalyzer, ReaderGetsOnlyTheNewestOfSeveralFrames)
{
    SpectrumAnalyzer analyzer;
    analyzer.setRequestedOrder (12);
    analyzer.startThread();

    const auto quiet = Signals::sine (1000.0, 48000.0, 4096, 0.01f);
    const auto loud = Signals::sine (1000.0, 48000.0, 2048, 1.0f);
    analyzer.pushSamples (quiet.data(), (int) quiet.size());
    analyzer.pushSamples (quiet.data(), 2048);
    analyzer.pushSamples (loud.data(), (int) loud.size());
    ASSERT_TRUE (waitForFrames (analyzer, 3));
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    const auto& frame = analyzer.takeLatestFrame();
    const auto peak = *std::max_element (frame.levels.begin(), frame.levels.end());
    EXPECT_GT (peak, -20.0f); // the third frame holds the loud half; the first two are quiet
    EXPECT_EQ (&analyzer.takeLatestFrame(), &frame);
}

TEST (SpectrumAnalyzer, OrderSwitchAppliesToTheNextFrame)
{
    SpectrumAnalyzer analyzer;
    analyzer.startThread();
    const std::vector<float> block (8192, 0.25f);
    analyzer.pushSamples (block.data(), (int) block.size());
    ASSERT_TRUE (waitForFrames (analyzer, 1));
    const auto& held = analyzer.takeLatestFrame();

    analyzer.setRequestedOrder (14);
    ASSERT_TRUE (Waiting::until ([&] { return analyzer.getCurrentOrder() == 14; }));

    EXPECT_EQ (analyzer.getFftSize(), 65536);
    const std::vector<float> longer (16384, 0.25f);
    analyzer.pushSamples (longer.data(), (int) longer.size());
    ASSERT_TRUE (waitForFrames (analyzer, 2));
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    // The reader's frame stays as it was until it takes the next one.
    EXPECT_EQ (held.levels.size(), 16385u);
    const auto& after = analyzer.takeLatestFrame();
    EXPECT_EQ (after.levels.size(), 32769u);
    EXPECT_EQ (after.fftSize, 65536);
}

namespace
{
juce::int64 framesFor (juce::int64 samples, int order)
{
    const auto length = (juce::int64) 1 << order;
    return samples < length ? 0 : (samples - length) / (length / 2) + 1;
}

// Waits for the running analyzer to report the order it produces.
bool waitForOrder (const SpectrumAnalyzer& analyzer, int order)
{
    return Waiting::until ([&] { return analyzer.getCurrentOrder() == order; });
}

// Waits for the count up to a hang's deadline: there is no polling in the analyzer to rescue a
// missed wake-up, so one never comes.
bool waitForCount (const SpectrumAnalyzer& analyzer, juce::int64 count)
{
    return Waiting::until ([&] { return analyzer.getFrameCount() >= count; }) && analyzer.getFrameCount() == count;
}
} // namespace

// The thread sleeps until the queue completes its next frame: every frame must still be
// published after the very push that completes it, whatever the order and the block size, and
// never before.
namespace
{
// Pushes 1.5 N + 1 samples in blocks through push() and, after each block, waits for every
// analyzer's frame count that the block completes; a frame published only later fails here.
template <typename Push>
void expectFramesAfterEachCompletingPush (int order, int blockLength, const std::vector<SpectrumAnalyzer*>& analyzers, Push&& push)
{
    for (auto* analyzer : analyzers)
    {
        analyzer->setRequestedOrder (order);
        analyzer->startThread();
        ASSERT_TRUE (waitForOrder (*analyzer, order));
    }

    const std::vector<float> block ((size_t) blockLength, 0.5f);
    const auto total = 3 * ((juce::int64) 1 << order) / 2 + 1;

    for (juce::int64 pushed = 0; pushed < total;)
    {
        // A real-time source never outruns the thread; this one waits for room instead.
        for (auto* analyzer : analyzers)
            while (SpectrumAnalyzerTestAccess::queuedSampleCount (*analyzer) + blockLength >= SpectrumAnalyzer::queueCapacity)
                std::this_thread::yield();

        push (block);
        const auto before = framesFor (pushed, order);
        pushed += blockLength;
        const auto expected = framesFor (pushed, order);

        for (size_t i = 0; i < analyzers.size(); ++i)
        {
            if (expected != before)
                ASSERT_TRUE (waitForCount (*analyzers[i], expected)) << "analyzer " << i << " after " << pushed << " samples: " << analyzers[i]->getFrameCount() << " frames";
            else
                ASSERT_LE (analyzers[i]->getFrameCount(), expected) << "analyzer " << i << " after " << pushed << " samples";
        }
    }

    for (auto* analyzer : analyzers)
        analyzer->stopThread (SpectrumAnalyzer::stopTimeoutMs);
}

constexpr int blockLengths[] = { 1, 5, 441, 512, 4096, 8192 };
} // namespace

TEST (SpectrumAnalyzer, PublishesEachFrameAfterThePushThatCompletesIt)
{
    for (int order = SpectrumAnalyzer::minOrder; order <= SpectrumAnalyzer::maxOrder; ++order)
    {
        for (int blockLength : blockLengths)
        {
            SCOPED_TRACE (::testing::Message() << "order " << order << ", block " << blockLength);
            SpectrumAnalyzer analyzer;
            expectFramesAfterEachCompletingPush (order, blockLength, { &analyzer }, [&] (const std::vector<float>& block) {
                analyzer.pushSamples (block.data(), blockLength);
            });
        }
    }
}

// The stereo source's way: the right channel is queued without a wake-up and the left channel's
// thread takes its wake (analyses in its place or wakes it), in the block that completes both
// frames.
TEST (SpectrumAnalyzer, RelayedWakeUpPublishesInTheSameBlock)
{
    for (int order = SpectrumAnalyzer::minOrder; order <= SpectrumAnalyzer::maxOrder; ++order)
    {
        for (int blockLength : blockLengths)
        {
            SCOPED_TRACE (::testing::Message() << "order " << order << ", block " << blockLength);
            SpectrumAnalyzer right, left;
            left.setWakeRelay (&right);
            int relayed = 0;

            expectFramesAfterEachCompletingPush (order, blockLength, { &left, &right }, [&] (const std::vector<float>& block) {
                if (SpectrumAnalyzer::pushRelayedPair (left, block.data(), right, block.data(), blockLength))
                    ++relayed;
            });

            // Most frames wait for their block: those wakes were the left thread's to give.
            EXPECT_GT (relayed, 0);
        }
    }
}

// Rendered faster than real time (a bounce with the editor open), the queues overflow and each
// thread analyses what it can: the left channel's thread, which also analyses the right
// channel's queue in the place of its thread, still keeps up with its own.
TEST (SpectrumAnalyzer, RelayedPairFedFasterThanRealTimeKeepsBothPublishing)
{
    SpectrumAnalyzer right, left;
    left.setWakeRelay (&right);
    const SpectrumAnalyzer::ScopedReader leftReader (left), rightReader (right);

    for (auto* analyzer : { &left, &right })
    {
        analyzer->setRequestedOrder (SpectrumAnalyzer::minOrder);
        analyzer->startThread();
    }

    // Both threads asleep, waiting for their first frames, when the flood begins. It lasts until
    // both have published 20 frames, however long a loaded machine takes.
    for (auto* analyzer : { &left, &right })
        ASSERT_TRUE (Waiting::until ([analyzer] { return SpectrumAnalyzerTestAccess::sleepsForSamples (*analyzer); }));

    const std::vector<float> block (512, 0.25f);
    const auto deadlineMs = Waiting::nowMs() + Waiting::hangMs;

    while ((left.getFrameCount() < 20 || right.getFrameCount() < 20) && Waiting::nowMs() < deadlineMs)
        SpectrumAnalyzer::pushRelayedPair (left, block.data(), right, block.data(), (int) block.size());

    EXPECT_GE (right.getFrameCount(), 20);
    EXPECT_GE (left.getFrameCount(), 20);
    EXPECT_GT (left.getFrameCount(), right.getFrameCount() / 4);
}

// While nobody reads, the audio thread feeds nothing. When a reader returns, what was collected
// or queued before is dropped: the first frame is the N samples after the return.
TEST (SpectrumAnalyzer, ReaderReturningStartsANewFrame)
{
    constexpr int order = 12;
    constexpr int length = 1 << order;
    SpectrumAnalyzer analyzer;
    analyzer.setRequestedOrder (order);
    analyzer.startThread();
    ASSERT_TRUE (waitForOrder (analyzer, order));

    const auto feed = [&analyzer] (const std::vector<float>& samples) {
        if (analyzer.wantsSamples())
            analyzer.pushSamples (samples.data(), (int) samples.size());
    };

    const std::vector<float> stale (length - 100, 1.0f);
    const auto tone = Signals::sine (48000.0 * 50.0 / length, 48000.0, length, 0.5f);

    {
        SpectrumAnalyzer::ScopedReader reader (analyzer);
        EXPECT_TRUE (analyzer.hasReader());
        feed (stale);
    }

    EXPECT_FALSE (analyzer.hasReader());
    EXPECT_FALSE (analyzer.wantsSamples());
    feed (tone);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (analyzer.getFrameCount(), 0);

    SpectrumAnalyzer::ScopedReader reader (analyzer);
    feed (std::vector<float> (tone.begin(), tone.end() - 1));
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (analyzer.getFrameCount(), 0);

    feed (std::vector<float> (tone.end() - 1, tone.end()));
    ASSERT_TRUE (waitForCount (analyzer, 1));
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    // The frame holds the tone alone: the stale constant would show at 0 Hz.
    const auto& frame = analyzer.takeLatestFrame();
    EXPECT_NEAR (frame.levels[200], -6.02f, 0.05f);
    EXPECT_LT (frame.levels[0], -60.0f);
}

// Destruction waits for the thread however long it takes to end: here the end of its run waits for
// the pass lock, which the test holds for longer than any bound a stop could have set. A thread
// stopped by force would leave that lock held and its frame builder half destroyed.
TEST (SpectrumAnalyzer, DestructionWaitsForTheThreadHoweverLongItTakesToEnd)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    analyzer->startThread();
    ASSERT_TRUE (Waiting::until ([&] { return SpectrumAnalyzerTestAccess::sleepsForSamples (*analyzer); }));

    std::atomic<bool> destroyed{ false };
    std::thread destroyer;
    {
        const juce::ScopedLock heldPass (SpectrumAnalyzerTestAccess::passLock (*analyzer));
        destroyer = std::thread ([&] {
            analyzer.reset();
            destroyed = true;
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (2500));
        EXPECT_FALSE (destroyed.load()) << "the thread was stopped by force";
    }

    destroyer.join();
    EXPECT_TRUE (destroyed.load());
}

// A stopped analyzer keeps queueing: its queue is analysed when the thread starts again.
TEST (SpectrumAnalyzer, StoppedAnalyzerWantsSamplesWithoutAReader)
{
    SpectrumAnalyzer analyzer;
    EXPECT_TRUE (analyzer.wantsSamples());

    analyzer.startThread();
    EXPECT_FALSE (analyzer.wantsSamples());

    SpectrumAnalyzer::ScopedReader reader (analyzer);
    EXPECT_TRUE (analyzer.wantsSamples());
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
}

// Blocks handed over in real time: the thread sleeps until the push that completes its frame is
// due and wakes by itself, and the audio thread leaves it to. Whichever wakes it, each frame must
// come within the block that completes it (here: before the block after next is pushed, which
// waits for it however late a loaded machine runs the thread) and none may be lost; at the end
// every frame is there.
TEST (SpectrumAnalyzer, PublishesEveryFrameWhileBlocksComeInRealTime)
{
    constexpr double sampleRateHz = 48000.0;
    constexpr int order = 12;

    for (int blockLength : { 64, 512, 3000 })
    {
        SCOPED_TRACE (::testing::Message() << "block " << blockLength);
        SpectrumAnalyzer analyzer;
        analyzer.setSampleRate (sampleRateHz);
        analyzer.setRequestedOrder (order);
        analyzer.startThread();
        ASSERT_TRUE (waitForOrder (analyzer, order));

        const std::vector<float> block ((size_t) blockLength, 0.25f);
        const auto period = std::chrono::duration<double> (blockLength / sampleRateHz);
        const auto blockCount = (int) (0.3 * sampleRateHz / blockLength) + 2;
        const auto start = std::chrono::steady_clock::now();
        juce::int64 pushed = 0;

        for (int i = 0; i < blockCount; ++i)
        {
            std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * i));

            // What the push before the last one completed comes without another push.
            const auto due = framesFor (pushed - blockLength, order);
            ASSERT_TRUE (i == 0 || Waiting::until ([&] { return analyzer.getFrameCount() >= due; })) << "block " << i << ": " << analyzer.getFrameCount() << " frames";

            analyzer.pushSamples (block.data(), blockLength);
            pushed += blockLength;
        }

        EXPECT_TRUE (waitForCount (analyzer, framesFor (pushed, order))) << analyzer.getFrameCount() << " frames";
        analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);
    }
}
