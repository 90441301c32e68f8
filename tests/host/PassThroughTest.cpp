#include "HostFixture.h"
#include "Playback.h"
#include "TestSignals.h"

// Whatever the plug-in analyses, the audio a host gets back is the audio it sent, to the bit.
// Here the host varies monitoring, the channel layout and the block size; the analysed source,
// which lives in the stored state, is varied in StateTest.cpp.

namespace
{
struct PassThroughCase
{
    int channelCount;
    bool monitoring;
};

std::string nameOf (const testing::TestParamInfo<PassThroughCase>& info)
{
    return std::string (info.param.channelCount == 1 ? "Mono" : "Stereo")
           + (info.param.monitoring ? "MonitoringOn" : "MonitoringOff");
}

constexpr int blockSizes[] = { 1, 2, 7, 64, 480, 512, 4096 };
constexpr int blocksPerRun = 5;
constexpr int minimumRunSamples = 9000; // more than one analyzer frame even for tiny blocks
} // namespace

class HostPassThrough : public HostFixture,
                        public testing::WithParamInterface<PassThroughCase>
{
protected:
    juce::AudioChannelSet channelSet() const
    {
        return juce::AudioChannelSet::canonicalChannelSet (GetParam().channelCount);
    }

    void setMonitoring()
    {
        auto* monitoring = parameterFor ("monitoring");
        ASSERT_NE (monitoring, nullptr);
        monitoring->setValue (GetParam().monitoring ? 1.0f : 0.0f);
    }
};

TEST_P (HostPassThrough, EveryBlockSizeReturnsTheInputUnchanged)
{
    setMonitoring();

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        ASSERT_TRUE (prepare (channelSet(), blockSize));

        const auto sampleCount = juce::jmax (minimumRunSamples, blocksPerRun * blockSize);
        const auto input = TestSignals::noise (blockSize, sampleCount, GetParam().channelCount);
        const auto output = Playback::playThrough (*instance, input, blockSize);

        EXPECT_EQ (Playback::describeDifference (input, output), "");
    }
}

TEST_P (HostPassThrough, BlockSizesChangingUpToTheAnnouncedOneReturnTheInputUnchanged)
{
    // Hosts announce a maximum and then send shorter blocks of whatever length suits them.
    setMonitoring();
    const auto announced = blockSizes[std::size (blockSizes) - 1];
    ASSERT_TRUE (prepare (channelSet(), announced));

    const auto input = TestSignals::noise (11, 3 * announced, GetParam().channelCount);
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());

    for (int start = 0, row = 0; start < input.getNumSamples(); ++row)
    {
        const auto length = juce::jmin (blockSizes[(size_t) row % std::size (blockSizes)], input.getNumSamples() - start);
        juce::AudioBuffer<float> piece (input.getNumChannels(), length);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            piece.copyFrom (channel, 0, input, channel, start, length);

        const auto played = Playback::playThrough (*instance, piece, length);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            output.copyFrom (channel, start, played, channel, 0, length);

        start += length;
    }

    EXPECT_EQ (Playback::describeDifference (input, output), "");
}

// Disabled: JUCE 8.0.6's VST3 wrapper copies each host block into a work buffer sized by the
// announced maximum before the processor sees it, so a longer block writes past that buffer's
// end inside the plug-in and corrupts its heap. VST3 forbids such blocks; the processor's own
// handling of longer blocks cannot be reached through this wrapper. Run it with
// --gtest_also_run_disabled_tests to watch it fail.
TEST_P (HostPassThrough, DISABLED_BlockTwiceTheAnnouncedSizeReturnsTheInputUnchanged)
{
    setMonitoring();
    ASSERT_TRUE (prepare (channelSet(), defaultBlockSize));

    const auto input = TestSignals::noise (77, 8 * defaultBlockSize, GetParam().channelCount);
    const auto output = Playback::playThrough (*instance, input, 2 * defaultBlockSize);

    EXPECT_EQ (Playback::describeDifference (input, output), "");
}

TEST_P (HostPassThrough, ExtremeSampleValuesReturnUnchanged)
{
    setMonitoring();
    ASSERT_TRUE (prepare (channelSet(), defaultBlockSize));

    // Denormals would be flushed by any arithmetic done while the plug-in's block runs; values
    // beyond full scale would be clipped by any limiter.
    const float extremes[] = { 1.0f, -1.0f, 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e-45f, 8.0f, -1.0e30f };
    auto input = TestSignals::noise (3, 4 * defaultBlockSize, GetParam().channelCount);

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = 0; i < input.getNumSamples(); i += 3)
            input.setSample (channel, i, extremes[(size_t) (i / 3) % std::size (extremes)]);

    EXPECT_EQ (Playback::describeDifference (input, Playback::playThrough (*instance, input, defaultBlockSize)), "");
}

INSTANTIATE_TEST_SUITE_P (Layouts,
                          HostPassThrough,
                          testing::Values (PassThroughCase{ 1, true },
                                           PassThroughCase{ 1, false },
                                           PassThroughCase{ 2, true },
                                           PassThroughCase{ 2, false }),
                          nameOf);

using HostBypass = HostFixture;

TEST_F (HostBypass, BypassedBlocksReturnTheInputUnchanged)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::stereo(), defaultBlockSize));
    instance->getBypassParameter()->setValue (1.0f);

    const auto input = TestSignals::noise (5, 4 * defaultBlockSize, 2);
    EXPECT_EQ (Playback::describeDifference (input, Playback::playThrough (*instance, input, defaultBlockSize)), "");
}
