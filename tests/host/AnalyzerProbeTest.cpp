#include "HostFixture.h"
#include "Playback.h"
#include "ProbeAccess.h"
#include "TestSignals.h"
#include "support/Waiting.h"

// The analyzers seen from the host through the plug-in's private probe interface: what the
// routing feeds them while the host plays known tones.

namespace
{
constexpr int frameLength = 8192; // samples per analyzer frame at the starting order
constexpr int frameHop = frameLength / 2;
constexpr int playedSamples = 48000;
constexpr double toneHz = 1000.0;
constexpr float halfScale = 0.5f;
constexpr double halfScaleDb = -6.0206;
constexpr double floorDb = -100.0;

juce::int64 framesFor (int sampleCount)
{
    return sampleCount < frameLength ? 0 : (sampleCount - frameLength) / frameHop + 1;
}

struct Peak
{
    double frequencyHz = 0.0;
    double levelDb = 0.0;
};
} // namespace

class HostAnalyzerProbe : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        probe = ProbeAccess::find (*instance);
        ASSERT_TRUE (probe != nullptr);
    }

    void TearDown() override
    {
        probe = nullptr;
        HostFixture::TearDown();
    }

    // The analyzer threads run on their own; the host waits until they caught up.
    bool waitForFrames (int analyzerIndex, juce::int64 count)
    {
        return Waiting::until ([&] { return probe->getFrameCount (analyzerIndex) >= count; });
    }

    Peak peakOf (int analyzerIndex)
    {
        Peak peak;
        EXPECT_EQ (probe->getPeak (analyzerIndex, &peak.frequencyHz, &peak.levelDb), Steinberg::kResultOk);
        return peak;
    }

    void play (const juce::AudioBuffer<float>& input)
    {
        Playback::playThrough (*instance, input, defaultBlockSize);
    }

    ProbeAccess::Handle probe;
};

TEST_F (HostAnalyzerProbe, AnswersNothingBeforeAudioAndRefusesBadArguments)
{
    double frequencyHz = 0.0, levelDb = 0.0;

    EXPECT_EQ (probe->getFrameCount (0), 0);
    EXPECT_EQ (probe->getFrameCount (1), 0);
    EXPECT_EQ (probe->getFrameCount (2), -1);
    EXPECT_EQ (probe->getPeak (0, &frequencyHz, &levelDb), Steinberg::kResultFalse);
    EXPECT_EQ (probe->getPeak (2, &frequencyHz, &levelDb), Steinberg::kInvalidArgument);
    EXPECT_EQ (probe->getPeak (0, nullptr, &levelDb), Steinberg::kInvalidArgument);

    // The probe is an FUnknown of its own that answers its own ID again.
    void* again = nullptr;
    ASSERT_EQ (probe->queryInterface (IAnalyzerProbe::IID::toTUID(), &again), Steinberg::kResultOk);
    EXPECT_EQ (again, probe.get());
    static_cast<IAnalyzerProbe*> (again)->release();
}

TEST_F (HostAnalyzerProbe, StereoSourceAnalysesEachChannelApart)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::stereo(), defaultBlockSize));

    auto input = TestSignals::sine (toneHz, halfScale, sampleRateHz, playedSamples, 2);
    const auto rightTone = TestSignals::sine (3.0 * toneHz, halfScale, sampleRateHz, playedSamples, 1);
    input.copyFrom (1, 0, rightTone, 0, 0, playedSamples);
    play (input);

    ASSERT_TRUE (waitForFrames (0, framesFor (playedSamples)));
    ASSERT_TRUE (waitForFrames (1, framesFor (playedSamples)));

    const auto left = peakOf (0);
    const auto right = peakOf (1);
    EXPECT_NEAR (left.frequencyHz, toneHz, 1.0);
    EXPECT_NEAR (left.levelDb, halfScaleDb, 0.5);
    EXPECT_NEAR (right.frequencyHz, 3.0 * toneHz, 1.0);
    EXPECT_NEAR (right.levelDb, halfScaleDb, 0.5);
}

// A host asks more often than frames come: asked again, the probe answers the same until a new
// frame is out, and then that frame's peak.
TEST_F (HostAnalyzerProbe, AHostAskingAgainSeesEachNewFrame)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::stereo(), defaultBlockSize));

    play (TestSignals::sine (toneHz, halfScale, sampleRateHz, playedSamples, 2));
    ASSERT_TRUE (waitForFrames (0, framesFor (playedSamples)));
    const auto first = peakOf (0);
    const auto again = peakOf (0);
    EXPECT_NEAR (first.frequencyHz, toneHz, 1.0);
    EXPECT_EQ (again.frequencyHz, first.frequencyHz);
    EXPECT_EQ (again.levelDb, first.levelDb);

    play (TestSignals::sine (3.0 * toneHz, 0.25f, sampleRateHz, playedSamples, 2));
    ASSERT_TRUE (waitForFrames (0, 2 * framesFor (playedSamples)));
    const auto later = peakOf (0);
    EXPECT_NEAR (later.frequencyHz, 3.0 * toneHz, 1.0);
    EXPECT_NEAR (later.levelDb, halfScaleDb - 6.0206, 0.5);
}

TEST_F (HostAnalyzerProbe, MonoInputFeedsItsChannelToBothAnalyzers)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::mono(), defaultBlockSize));
    play (TestSignals::sine (toneHz, halfScale, sampleRateHz, playedSamples, 1));

    for (int analyzer = 0; analyzer < 2; ++analyzer)
    {
        SCOPED_TRACE ("analyzer " + std::to_string (analyzer));
        ASSERT_TRUE (waitForFrames (analyzer, framesFor (playedSamples)));

        const auto peak = peakOf (analyzer);
        EXPECT_NEAR (peak.frequencyHz, toneHz, 1.0);
        EXPECT_NEAR (peak.levelDb, halfScaleDb, 0.5);
    }
}

TEST_F (HostAnalyzerProbe, MonitoringOffFeedsZerosToBothAnalyzers)
{
    auto* monitoring = parameterFor ("monitoring");
    ASSERT_NE (monitoring, nullptr);
    monitoring->setValue (0.0f);

    ASSERT_TRUE (prepare (juce::AudioChannelSet::stereo(), defaultBlockSize));
    play (TestSignals::sine (toneHz, 1.0f, sampleRateHz, playedSamples, 2));

    for (int analyzer = 0; analyzer < 2; ++analyzer)
    {
        SCOPED_TRACE ("analyzer " + std::to_string (analyzer));
        ASSERT_TRUE (waitForFrames (analyzer, framesFor (playedSamples)));
        EXPECT_EQ (peakOf (analyzer).levelDb, floorDb);
    }
}

// The host that holds the probe is a reader; without it (and without an editor) nothing reads,
// so the plug-in analyses nothing, and it analyses again as soon as the probe is held again.
TEST_F (HostAnalyzerProbe, NothingIsAnalysedWhileNobodyHoldsTheProbe)
{
    ASSERT_TRUE (prepare (juce::AudioChannelSet::stereo(), defaultBlockSize));
    const auto tone = TestSignals::sine (toneHz, halfScale, sampleRateHz, playedSamples, 2);

    probe = nullptr;
    play (tone);
    juce::Thread::sleep (100);

    probe = ProbeAccess::find (*instance);
    ASSERT_TRUE (probe != nullptr);
    EXPECT_EQ (probe->getFrameCount (0), 0);
    EXPECT_EQ (probe->getFrameCount (1), 0);

    play (tone);
    ASSERT_TRUE (waitForFrames (0, framesFor (playedSamples)));
    ASSERT_TRUE (waitForFrames (1, framesFor (playedSamples)));
    EXPECT_NEAR (peakOf (0).frequencyHz, toneHz, 1.0);
}
