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

namespace
{
// The levels computed the direct way, in double where it matters: the Hann window, the frame
// zero-padded to 4N, every bin's magnitude from the full transform, 20 log10 of it against a
// full-scale sine at a bin centre, floor -100 dB.
std::vector<float> directLevels (int order, const std::vector<float>& samples)
{
    const auto length = 1 << order;
    const juce::dsp::WindowingFunction<float> window ((size_t) length, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> buffer ((size_t) (8 * length), 0.0f);
    std::copy (samples.begin(), samples.begin() + length, buffer.begin());
    window.multiplyWithWindowingTable (buffer.data(), (size_t) length);

    const juce::dsp::FFT fft (order + 2);
    fft.performFrequencyOnlyForwardTransform (buffer.data(), false);

    const auto reference = (double) length * SpectrumFrameBuilder::windowCoherentGain (window, length) * 0.5;
    std::vector<float> levels ((size_t) (2 * length + 1));

    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = buffer[k] > 0.0f ? (float) std::max (-100.0, 20.0 * std::log10 (buffer[k] / reference)) : -100.0f;

    return levels;
}

struct SignalCase
{
    const char* name;
    std::vector<float> (*make) (int length);
};

std::vector<float> noise (int length, float amplitude)
{
    juce::Random random (7);
    std::vector<float> samples ((size_t) length);
    for (auto& sample : samples)
        sample = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return samples;
}

const SignalCase signalCases[] = {
    { "silence", [] (int length) { return std::vector<float> ((size_t) length, 0.0f); } },
    { "full-scale sine on a bin centre", [] (int length) { return Signals::sine (48000.0 * 37.0 / length, 48000.0, length); } },
    { "sine between bins", [] (int length) { return Signals::sine (48000.0 * 37.3 / length, 48000.0, length, 0.5f); } },
    { "sine near the floor", [] (int length) { return Signals::sine (1234.5, 48000.0, length, 2.0e-5f); } },
    { "full-scale noise", [] (int length) { return noise (length, 1.0f); } },
    { "quiet noise", [] (int length) { return noise (length, 1.0e-4f); } },
    { "constant", [] (int length) { return std::vector<float> ((size_t) length, 0.75f); } },
    { "impulse", [] (int length) {
         std::vector<float> samples ((size_t) length, 0.0f);
         samples[(size_t) length / 2] = 1.0f;
         return samples;
     } },
};

// Each level of the frame against the expected one of its bin, in two ranges: within 60 dB of
// the loudest expected bin, and further down. Sample is float or double, as expected is computed.
template <typename Sample>
void expectLevelsWithin (const SpectrumFrame& frame, const std::vector<Sample>& expected, Sample nearLimitDb, Sample deepLimitDb, const char* signalName, int order)
{
    ASSERT_EQ (frame.levels.size(), expected.size());

    const auto loudestDb = *std::max_element (expected.begin(), expected.end());
    Sample worstDb[2] = { 0, 0 }; // within 60 dB of the loudest bin, further down
    size_t worstBin[2] = { 0, 0 };

    for (size_t k = 0; k < expected.size(); ++k)
    {
        const auto deep = expected[k] < loudestDb - (Sample) 60 ? 1 : 0;
        const Sample difference = std::abs (frame.levels[k] - expected[k]);
        if (difference > worstDb[deep])
        {
            worstDb[deep] = difference;
            worstBin[deep] = k;
        }
    }

    const Sample limitsDb[2] = { nearLimitDb, deepLimitDb };

    for (int range = 0; range < 2; ++range)
        EXPECT_LE (worstDb[range], limitsDb[range])
            << signalName << ", order " << order << ", bin " << worstBin[range] << ": "
            << frame.levels[worstBin[range]] << " instead of " << expected[worstBin[range]];
}
} // namespace

// Only the bins up to half the sample rate are computed, the levels come from the power without
// a square root, and the transform is planned for aligned data: every level within 60 dB of the
// frame's loudest bin stays within 0.001 dB of the direct computation. Further down, the two
// transforms' float rounding (1e-7 of the loudest bin and less) moves levels by up to 0.03 dB.
TEST (SpectrumFrameBuilder, LevelsMatchTheDirectComputationOnEveryBin)
{
    for (int order = 12; order <= 16; ++order)
    {
        for (const auto& signal : signalCases)
        {
            const auto samples = signal.make (1 << order);
            expectLevelsWithin (analyseOneFrame (order, samples), directLevels (order, samples), 0.001f, 0.03f, signal.name, order);
        }
    }
}

// The reference sweep's analysis reads the loudest level of a frame handed in whole.
TEST (SpectrumFrameBuilder, PeakLevelIsTheLoudestBin)
{
    SpectrumFrameBuilder builder (13);
    const auto tone = Signals::sine (48000.0 * 37.3 / 8192, 48000.0, 8192, 0.5f);
    builder.transformSingleFrame (tone.data());

    const auto expected = directLevels (13, tone);
    EXPECT_NEAR (builder.peakLevelDb(), *std::max_element (expected.begin(), expected.end()), 0.001f);
}

namespace
{
// The levels of the same windowed float frame computed exactly enough to judge both float
// transforms: a direct transform in double, each bin summed over the N samples that are not
// padding.
std::vector<double> exactLevels (int order, const std::vector<float>& samples)
{
    const auto length = 1 << order;
    const auto size = 4 * length;
    const juce::dsp::WindowingFunction<float> window ((size_t) length, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> windowed (samples.begin(), samples.begin() + length);
    window.multiplyWithWindowingTable (windowed.data(), (size_t) length);

    std::vector<double> cosines ((size_t) size), sines ((size_t) size);
    for (int i = 0; i < size; ++i)
    {
        cosines[(size_t) i] = std::cos (2.0 * M_PI * i / size);
        sines[(size_t) i] = std::sin (2.0 * M_PI * i / size);
    }

    const auto reference = (double) length * SpectrumFrameBuilder::windowCoherentGain (window, length) * 0.5;
    std::vector<double> levels ((size_t) (2 * length + 1));

    for (int k = 0; k <= 2 * length; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int n = 0, phase = 0; n < length; ++n, phase = (phase + k) & (size - 1))
        {
            re += windowed[(size_t) n] * cosines[(size_t) phase];
            im -= windowed[(size_t) n] * sines[(size_t) phase];
        }
        const auto magnitude = std::sqrt (re * re + im * im);
        levels[(size_t) k] = magnitude > 0.0 ? std::max (-100.0, 20.0 * std::log10 (magnitude / reference)) : -100.0;
    }

    return levels;
}
} // namespace

// Both float transforms, the direct one above and the analyzer's, round: against the same
// windowed frame transformed in double, the analyzer's levels stay within 0.001 dB within 60 dB
// of the loudest bin, and within 0.01 dB further down, where the direct computation itself is off
// by as much. (Orders 12 and 13: the double transform is direct, and slow.)
TEST (SpectrumFrameBuilder, LevelsAreWithinRoundingOfAnExactTransform)
{
    for (int order = 12; order <= 13; ++order)
    {
        for (const auto& signal : signalCases)
        {
            const auto samples = signal.make (1 << order);
            expectLevelsWithin (analyseOneFrame (order, samples), exactLevels (order, samples), 0.001, 0.01, signal.name, order);
        }
    }
}
