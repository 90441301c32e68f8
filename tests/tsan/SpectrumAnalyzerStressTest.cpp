#include "engine/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Takes the newest frame when the count has moved since lastCount; fails when it is not whole.
::testing::AssertionResult takeNewFrameWhole (SpectrumAnalyzer& analyzer, juce::int64& lastCount, int& framesChecked)
{
    const auto count = analyzer.getFrameCount();
    if (count == lastCount)
        return ::testing::AssertionSuccess();

    lastCount = count;
    const auto& frame = analyzer.takeLatestFrame();

    if ((int) frame.levels.size() != frame.fftSize / 2 + 1)
        return ::testing::AssertionFailure() << frame.levels.size() << " levels for a transform of " << frame.fftSize;

    for (auto level : frame.levels)
        if (! (std::isfinite (level) && level >= -100.0f && level < 10.0f))
            return ::testing::AssertionFailure() << "a level of " << level << " dB";

    ++framesChecked;
    return ::testing::AssertionSuccess();
}
} // namespace

// A producer pushes blocks as an audio thread would while the reader takes frames and switches
// orders as the display would. Under ThreadSanitizer any race in the queue or the triple buffer
// fails the run; the checks below catch a frame that mixes two slots or two orders.
TEST (SpectrumAnalyzerStress, FramesStayWholeWhileWritersAndReadersRun)
{
    SpectrumAnalyzer analyzer;
    analyzer.setSampleRate (48000.0);
    analyzer.setRequestedOrder (12);
    analyzer.startThread();

    std::atomic<bool> stop{ false };
    std::thread audio ([&] {
        std::vector<float> block (512);
        double phase = 0.0;

        while (! stop.load())
        {
            for (auto& sample : block)
            {
                sample = (float) std::sin (phase);
                phase += 2.0 * M_PI * 1000.0 / 48000.0;
            }

            analyzer.pushSamples (block.data(), (int) block.size());
            std::this_thread::yield();
        }
    });

    juce::int64 lastCount = 0;
    int framesChecked = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;

    for (int tick = 0; juce::Time::getMillisecondCounter() < deadline; ++tick)
    {
        if (tick % 50 == 0)
            analyzer.setRequestedOrder (12 + (tick / 50) % 2);

        ASSERT_TRUE (takeNewFrameWhole (analyzer, lastCount, framesChecked));

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;
    audio.join();
    analyzer.stopThread (2000);

    EXPECT_GT (framesChecked, 20);
}

// Readers come and go on the message thread while the audio thread asks before every block
// whether to feed it; the reader takes frames while it is present. Under ThreadSanitizer a race
// in the reader count, the collection restart or the wake-up fails the run, and a frame must
// stay whole. Once the reader has gone for good, no further frame appears.
TEST (SpectrumAnalyzerStress, ReadersComeAndGoWhileTheAudioThreadFeeds)
{
    SpectrumAnalyzer analyzer;
    analyzer.setSampleRate (48000.0);
    analyzer.setRequestedOrder (12);
    analyzer.startThread();

    std::atomic<bool> stop{ false };
    std::thread audio ([&] {
        std::vector<float> block (256);
        double phase = 0.0;

        while (! stop.load())
        {
            if (analyzer.wantsSamples())
            {
                for (auto& sample : block)
                {
                    sample = (float) std::sin (phase);
                    phase += 2.0 * M_PI * 1000.0 / 48000.0;
                }

                analyzer.pushSamples (block.data(), (int) block.size());
            }

            std::this_thread::yield();
        }
    });

    int framesChecked = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;

    for (int round = 0; juce::Time::getMillisecondCounter() < deadline; ++round)
    {
        SpectrumAnalyzer::ScopedReader reader (analyzer);
        analyzer.setRequestedOrder (12 + round % 2);
        auto lastCount = analyzer.getFrameCount();

        for (int tick = 0; tick < 30; ++tick)
        {
            ASSERT_TRUE (takeNewFrameWhole (analyzer, lastCount, framesChecked));

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    // The audio thread may still finish a block it decided to feed before the reader left.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const auto settled = analyzer.getFrameCount();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (analyzer.getFrameCount(), settled);

    stop = true;
    audio.join();
    analyzer.stopThread (2000);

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
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (int round = 0; juce::Time::getMillisecondCounter() < deadline; ++round)
    {
        SpectrumAnalyzer::ScopedReader reader (analyzer);
        auto lastCount = analyzer.getFrameCount();

        for (int tick = 0; tick < 100; ++tick)
        {
            ASSERT_TRUE (takeNewFrameWhole (analyzer, lastCount, framesChecked));

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    // With a reader for good, frames keep coming for as long as blocks do.
    SpectrumAnalyzer::ScopedReader reader (analyzer);
    const auto before = analyzer.getFrameCount();
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_GE (analyzer.getFrameCount() - before, 3);

    stop = true;
    audio.join();
    analyzer.stopThread (2000);

    EXPECT_GT (framesChecked, 10);
}
