#include "document/SpectrumLimits.h"
#include "engine/SpectrumAnalyzer.h"
#include "support/SpectrumAnalyzerTestAccess.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The next stretch of a 1 kHz sine at 48 kHz, carrying the phase on from block to block.
void fillSine (std::vector<float>& block, double& phase)
{
    for (auto& sample : block)
    {
        sample = (float) std::sin (phase);
        phase += 2.0 * M_PI * 1000.0 / 48000.0;
    }
}

// An analyzer at 48 kHz and order 12 with its collection thread running.
void start (SpectrumAnalyzer& analyzer)
{
    analyzer.setSampleRate (48000.0);
    analyzer.setRequestedOrder (12);
    analyzer.startThread();
}

// An audio thread that pushes blocks of the sine into the analyzer until stop() or the end of the
// scope. With askFirst it feeds a block only when the analyzer wants samples, as the processor
// does; it counts its questions and the blocks it fed. It yields when nothing is wanted or the
// queue holds a frame's worth: a loaded machine gives a yielding thread its next turn late, and
// one block a turn would leave the frames seconds apart. A test that stops early on a failed
// check still joins it.
class SineFeeder
{
public:
    SineFeeder (SpectrumAnalyzer& analyzer, int blockSize, bool askFirst)
        : thread ([this, &analyzer, blockSize, askFirst] { run (analyzer, blockSize, askFirst); })
    {
    }

    ~SineFeeder() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    // A question counts once the block it asked about has been fed or left out.
    std::atomic<juce::int64> questions{ 0 }, blocksFed{ 0 };

private:
    void run (SpectrumAnalyzer& analyzer, int blockSize, bool askFirst)
    {
        std::vector<float> block ((size_t) blockSize);
        double phase = 0.0;

        while (! stopping.load())
        {
            const auto wanted = ! askFirst || analyzer.wantsSamples();

            if (wanted)
            {
                fillSine (block, phase);
                analyzer.pushSamples (block.data(), (int) block.size());
                ++blocksFed;
            }

            ++questions;

            if (! wanted || SpectrumAnalyzerTestAccess::queuedSampleCount (analyzer) >= frameWorthSamples)
                std::this_thread::yield();
        }
    }

    static constexpr int frameWorthSamples = 1 << 13; // the longer of the orders switched between

    std::atomic<bool> stopping{ false };
    std::thread thread;
};

// When a frame has appeared since lastCount, takes it and checks that it is whole: one level per
// bin, each finite, at or above the floor and below 10 dB.
void checkNewFrame (SpectrumAnalyzer& analyzer, juce::int64& lastCount, int& framesChecked)
{
    const auto count = analyzer.getFrameCount();

    if (count == lastCount)
        return;

    lastCount = count;
    const auto& frame = analyzer.takeLatestFrame();
    ASSERT_EQ ((int) frame.levels.size(), frame.fftSize / 2 + 1);

    for (auto level : frame.levels)
        ASSERT_TRUE (std::isfinite (level) && level >= SpectrumLimits::floorDb && level < 10.0f);

    ++framesChecked;
}
} // namespace

// A producer pushes blocks as an audio thread would while the reader takes frames and switches
// orders as the display would. Under ThreadSanitizer any race in the queue or the triple buffer
// fails the run; the checks below catch a frame that mixes two slots or two orders.
TEST (SpectrumAnalyzerStress, FramesStayWholeWhileWritersAndReadersRun)
{
    SpectrumAnalyzer analyzer;
    start (analyzer);
    SineFeeder audio (analyzer, 512, false);

    juce::int64 lastCount = 0;
    int framesChecked = 0;
    const Waiting::StressSpan span (3000.0);

    for (int tick = 0; span.goesOn (framesChecked > 20); ++tick)
    {
        if (tick % 50 == 0)
            analyzer.setRequestedOrder (12 + (tick / 50) % 2);

        ASSERT_NO_FATAL_FAILURE (checkNewFrame (analyzer, lastCount, framesChecked));
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    audio.stop();
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    EXPECT_GT (framesChecked, 20);
}

// Readers come and go on the message thread while the audio thread asks before every block
// whether to feed it; the reader takes frames while it is present. Under ThreadSanitizer a race
// in the reader count, the collection restart or the wake-up fails the run, and a frame must
// stay whole. Once the reader has gone for good, no block is fed and no further frame appears.
TEST (SpectrumAnalyzerStress, ReadersComeAndGoWhileTheAudioThreadFeeds)
{
    SpectrumAnalyzer analyzer;
    start (analyzer);
    SineFeeder audio (analyzer, 256, true);

    int framesChecked = 0;
    const Waiting::StressSpan span (3000.0);

    for (int round = 0; span.goesOn (framesChecked > 20); ++round)
    {
        SpectrumAnalyzer::ScopedReader reader (analyzer);
        analyzer.setRequestedOrder (12 + round % 2);
        auto lastCount = analyzer.getFrameCount();
        const auto checkedBefore = framesChecked;

        // A reader stays 30 ms and until its first frame, which a loaded machine delays: the audio
        // thread's blocks then come far apart, and each return of a reader starts a new frame.
        const Waiting::StressSpan stay (30.0);

        while (stay.goesOn (framesChecked > checkedBefore))
        {
            ASSERT_NO_FATAL_FAILURE (checkNewFrame (analyzer, lastCount, framesChecked));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        ASSERT_GT (framesChecked, checkedBefore) << "no frame came for the reader of round " << round;
    }

    // The audio thread may still feed a block it was told to before the reader left: its questions
    // after that one get no for an answer. The analyzer then sleeps for samples that never come.
    const auto askedAfter = [&audio] (juce::int64 count) {
        const auto from = audio.questions.load();
        return Waiting::until ([&audio, from, count] { return audio.questions.load() >= from + count; });
    };
    ASSERT_TRUE (askedAfter (3));
    ASSERT_TRUE (Waiting::until ([&analyzer] { return SpectrumAnalyzerTestAccess::sleepsForSamples (analyzer); }));
    const auto settled = analyzer.getFrameCount();
    const auto fed = audio.blocksFed.load();

    ASSERT_TRUE (askedAfter (200));
    EXPECT_EQ (audio.blocksFed.load(), fed);
    EXPECT_EQ (analyzer.getFrameCount(), settled);

    audio.stop();
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    EXPECT_GT (framesChecked, 20);
}

// Blocks handed over at the pace a host plays them, while readers come and go: each wake-up
// finds its frame's samples, and no frame is lost.
TEST (SpectrumAnalyzerStress, BlocksInRealTimeWhileReadersComeAndGo)
{
    constexpr double sampleRateHz = 48000.0;
    constexpr int blockLength = 256;
    SpectrumAnalyzer analyzer;
    analyzer.setSampleRate (sampleRateHz);
    analyzer.setRequestedOrder (12);
    analyzer.startThread();

    std::atomic<bool> stop{ false };
    std::atomic<juce::int64> pushed{ 0 };
    std::thread audio ([&] {
        const std::vector<float> block (blockLength, 0.5f);
        const auto period = std::chrono::duration<double> (blockLength / sampleRateHz);
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; ! stop.load(); ++i)
        {
            std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * i));

            if (analyzer.wantsSamples())
            {
                analyzer.pushSamples (block.data(), blockLength);
                pushed += blockLength;
            }
        }
    });

    int framesChecked = 0;
    const Waiting::StressSpan span (2000.0);

    for (int round = 0; span.goesOn (framesChecked > 10); ++round)
    {
        SpectrumAnalyzer::ScopedReader reader (analyzer);
        auto lastCount = analyzer.getFrameCount();

        for (int tick = 0; tick < 100; ++tick)
        {
            ASSERT_NO_FATAL_FAILURE (checkNewFrame (analyzer, lastCount, framesChecked));

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    // With a reader for good, frames keep coming for as long as blocks do.
    SpectrumAnalyzer::ScopedReader reader (analyzer);
    const auto before = analyzer.getFrameCount();
    EXPECT_TRUE (Waiting::until ([&] { return analyzer.getFrameCount() - before >= 3; }));

    stop = true;
    audio.join();
    analyzer.stopThread (SpectrumAnalyzer::stopTimeoutMs);

    EXPECT_GT (framesChecked, 10);
}

// The stereo source's pair: the right channel is queued without a wake-up and the left channel's
// thread analyses it in its place (or wakes it), while readers come and go on both, the right's
// order switches, and the feeding thread asks each for every block, as the processor does.
TEST (SpectrumAnalyzerStress, RelayedPairWhileReadersComeAndGo)
{
    // The relaying analyzer goes first, its thread with it, while the other still stands.
    SpectrumAnalyzer right, left;
    left.setWakeRelay (&right);
    start (left);
    start (right);

    std::atomic<bool> stop{ false };
    std::thread audio ([&] {
        std::vector<float> block (512);
        double phase = 0.0;

        while (! stop.load())
        {
            const auto leftWanted = left.wantsSamples();
            const auto rightWanted = right.wantsSamples();
            fillSine (block, phase);

            if (leftWanted && rightWanted)
                SpectrumAnalyzer::pushRelayedPair (left, block.data(), right, block.data(), (int) block.size());
            else if (leftWanted)
                left.pushSamples (block.data(), (int) block.size());
            else if (rightWanted)
                right.pushSamples (block.data(), (int) block.size());

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // Stopped and joined however the test ends, before the analyzers go.
    struct StopAndJoin
    {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~StopAndJoin()
        {
            stop = true;
            thread.join();
        }
    } const stopAndJoin{ stop, audio };

    int framesChecked = 0;
    const Waiting::StressSpan span (1500.0);

    for (int round = 0; span.goesOn (framesChecked > 10); ++round)
    {
        // Now both read, now only one of them.
        std::optional<SpectrumAnalyzer::ScopedReader> leftReader, rightReader;
        if (round % 3 != 2)
            leftReader.emplace (left);
        if (round % 3 != 1)
            rightReader.emplace (right);

        auto leftCount = left.getFrameCount(), rightCount = right.getFrameCount();

        for (int tick = 0; tick < 50; ++tick)
        {
            // An order switch wakes the other analyzer's own thread, also while the relaying
            // thread analyses in its place.
            if (tick % 10 == 5)
                right.setRequestedOrder (right.getRequestedOrder() == 12 ? 13 : 12);

            ASSERT_NO_FATAL_FAILURE (checkNewFrame (left, leftCount, framesChecked));
            ASSERT_NO_FATAL_FAILURE (checkNewFrame (right, rightCount, framesChecked));
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    // With both read for good, both keep publishing.
    SpectrumAnalyzer::ScopedReader leftReader (left), rightReader (right);
    const auto leftBefore = left.getFrameCount(), rightBefore = right.getFrameCount();
    EXPECT_TRUE (Waiting::until ([&] { return left.getFrameCount() - leftBefore >= 3; }));
    EXPECT_TRUE (Waiting::until ([&] { return right.getFrameCount() - rightBefore >= 3; }));

    EXPECT_GT (framesChecked, 10);
}
