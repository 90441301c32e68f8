#include "engine/SpectrumFrameBuilder.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
SpectrumFrame analyseOneFrame (int order, const std::vector<float>& samples)
{
    SpectrumFrameBuilder builder (order);
    SpectrumFrame frame;
    builder.addSamples (samples.data(), (int) samples.size(), [&] { builder.writeLevels (frame); });
    return frame;
}
} // namespace

TEST (SpectrumFrameBuilder, FullScaleSineOnABinCentreReadsZeroDb)
{
    constexpr int order = 13;
    constexpr double sampleRateHz = 48000.0;
    const auto frequencyHz = 100.0 * sampleRateHz / (1 << order);

    const auto frame = analyseOneFrame (order, Signals::sine (frequencyHz, sampleRateHz, 1 << order));

    ASSERT_EQ (frame.fftSize, 4 << order);
    EXPECT_NEAR (frame.levels[400], 0.0f, 0.01f);
    EXPECT_LT (frame.levels[200], -40.0f);
}

TEST (SpectrumFrameBuilder, SilenceReadsTheFloorEverywhere)
{
    const auto frame = analyseOneFrame (12, std::vector<float> (4096, 0.0f));

    for (auto level : frame.levels)
        ASSERT_EQ (level, -100.0f);
}

TEST (SpectrumFrameBuilder, LevelCountsFollowTheOrder)
{
    const std::pair<int, size_t> cases[] = { { 12, 8193 }, { 13, 16385 }, { 14, 32769 }, { 15, 65537 }, { 16, 131073 } };

    for (const auto& [order, levelCount] : cases)
    {
        const auto frame = analyseOneFrame (order, std::vector<float> ((size_t) 1 << order, 0.25f));
        EXPECT_EQ (frame.levels.size(), levelCount) << "order " << order;
        EXPECT_EQ (frame.fftSize, 4 << order) << "order " << order;
    }
}

TEST (SpectrumFrameBuilder, FramesOverlapByHalf)
{
    SpectrumFrameBuilder builder (13);
    int frames = 0;
    const std::vector<float> samples (8192 + 3 * 4096 + 4095, 0.1f);

    // Fed in uneven pieces: the frame boundaries must not depend on how samples arrive.
    for (size_t start = 0; start < samples.size(); start += 1000)
        builder.addSamples (samples.data() + start, (int) std::min<size_t> (1000, samples.size() - start), [&] { ++frames; });

    EXPECT_EQ (frames, 4);

    builder.addSamples (samples.data(), 1, [&] { ++frames; });
    EXPECT_EQ (frames, 5);
}

TEST (SpectrumFrameBuilder, OrderChangeDiscardsCollectedSamples)
{
    SpectrumFrameBuilder builder (12);
    int frames = 0;
    const std::vector<float> samples (4095, 0.1f);
    builder.addSamples (samples.data(), (int) samples.size(), [&] { ++frames; });

    builder.setOrder (12);
    builder.addSamples (samples.data(), 1, [&] { ++frames; });

    EXPECT_EQ (frames, 0);
}
