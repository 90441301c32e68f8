/*
 * Drives a SpectrumComponent in two ways and checks what the view derives from the frames. One way
 * is a real QuelvistoProcessor whose analyzer threads run on a synthetic sine. The other is the
 * hand-ticked rig, whose frames the test publishes itself. Each tick turns the frames that arrived
 * since the last tick into smoothing and envelope steps, with the step length taken from the
 * injected clock. So the tests keep one order: publish, then advance nowMs and call timerCallback.
 * The checks cover FFT order choice, smoothed and peak traces, band levels with DR envelopes and
 * max-hold, hold, the reference model and read-outs at a frequency.
 */
#include "display/SpectrumBins.h"
#include "display/SpectrumComponentTestRig.h"
#include "document/RtaBandLayout.h"
#include "engine/QuelvistoProcessor.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// One hop of 4096 samples at 48 kHz is about 0.0853 s. The expected trace values advance by this
// much per counted frame.
constexpr double hopSeconds = 4096.0 / SpectrumComponentTestRig::sampleRateHz; // order 13
constexpr int band17 = 17;                                                     // holds 1 kHz of 31 bands

// Gives the level of a one-pole exponential approach from fromDb towards toDb after the given
// time. Expected trace values are checked against it. Example: rise (-100, -20, hopSeconds, 0.09)
// gives 1 - exp (-0.948) ≈ 0.6125 of the 80 dB step, about -51.0 dB.
double rise (double fromDb, double toDb, double seconds, double timeConstantSeconds)
{
    return fromDb + (toDb - fromDb) * (1.0 - std::exp (-seconds / timeConstantSeconds));
}

//==============================================================================
// A steady sine played through the processor into its analyzer threads, the view ticking once per
// published frame, as in the plug-in.
struct LivePlay
{
    const char* name;
    float leftAmplitude;
    float rightAmplitude;
    float frequencyHz;
    // Selects which channel mix the analyzers measure. With stereo, playAndRead also waits on the
    // right analyzer.
    SignalSource source;
    // Written into the processor before the first block. The tilted4k case checks its effect only
    // as a level difference.
    float tiltDbPerOctave;
};

// Returns what Waiting::until reports for the frame count reaching count. Callers wrap it in
// EXPECT_TRUE, so a missed frame fails the test without aborting it.
bool waitForFrames (const SpectrumAnalyzer& analyzer, juce::int64 count)
{
    return Waiting::until ([&] { return analyzer.getFrameCount() >= count; });
}

// Plays a steady sine block by block, waits for each frame to be published, ticks the view once
// per frame and returns the band read-out at the sine's frequency. One tick per published frame
// keeps every tick at exactly one counted hop. That way settling does not depend on thread timing.
SpectrumComponentTestRig::BandReadout playAndRead (const LivePlay& play, int frames = 40)
{
    constexpr int blockSize = 4096; // one hop of order 13
    // A fresh processor per call, so no trace or envelope state carries over between plays.
    QuelvistoProcessor processor;
    processor.analysisSource = (int) play.source;
    processor.tiltDbPerOctave = play.tiltDbPerOctave;
    processor.prepareToPlay (SpectrumComponentTestRig::sampleRateHz, blockSize);

    // The view reads time only through this lambda. Advancing nowMs by one tick before each
    // timerCallback gives every step a regular dt.
    double nowMs = 1000.0;
    SpectrumComponent view (processor.mainAnalyzer, processor.viewportRange, processor.displayMode, processor.annotationModel, processor.rightAnalyzer, &processor.analysisSource, &processor.tiltDbPerOctave, [&] { return nowMs; });
    // Stops the view's own timer, so only the explicit timerCallback calls below advance it.
    view.pauseUpdates();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 sampleIndex = 0;
    // sampleIndex keeps counting across calls, so the sine's phase is continuous from block to
    // block and the analyzers see an unbroken tone.
    const auto playBlock = [&] {
        for (int i = 0; i < blockSize; ++i, ++sampleIndex)
        {
            const auto s = (float) std::sin (2.0 * juce::MathConstants<double>::pi * play.frequencyHz * (double) sampleIndex / SpectrumComponentTestRig::sampleRateHz);
            buffer.setSample (0, i, play.leftAmplitude * s);
            buffer.setSample (1, i, play.rightAmplitude * s);
        }

        processor.processBlock (buffer, midi);
    };

    playBlock(); // the first frame needs two hops
    // With the stereo source the right analyzer is awaited too, so the tick sees frame k on both
    // channels.
    const auto stereo = play.source == SignalSource::stereo;

    // Because of the extra block above, frame k is expected after block k + 1. Each pass waits for
    // it before the tick consumes it.
    for (int frame = 1; frame <= frames; ++frame)
    {
        playBlock();
        EXPECT_TRUE (waitForFrames (processor.mainAnalyzer, frame));

        if (stereo)
        {
            EXPECT_TRUE (waitForFrames (processor.rightAnalyzer, frame));
        }

        nowMs += SpectrumComponentTestRig::tickMs;
        view.timerCallback();
    }

    SpectrumComponentTestRig::BandReadout readout;
    EXPECT_TRUE (view.bandReadoutAt (play.frequencyHz, readout.level, readout.drAmount, readout.drMin, readout.drMax));

    // With the bars shown, the read-out at a frequency is the band's.
    float level = 0.0f, drMin = 0.0f, drMax = 0.0f, held = 0.0f;
    EXPECT_TRUE (view.levelsAt (play.frequencyHz, level, drMin, drMax));
    EXPECT_EQ (level, readout.level);
    EXPECT_EQ (drMin, readout.drMin);
    EXPECT_EQ (drMax, readout.drMax);
    EXPECT_TRUE (view.bandMaxHoldAt (play.frequencyHz, held));
    // A steady tone never rises above its settled level, so the held maximum sits on it.
    EXPECT_NEAR (held, readout.level, 0.01f);
    return readout;
}
} // namespace

TEST (SpectrumComponent, SteadySinesThroughTheAnalyzersReadTheirLevelsInTheirBand)
{
    // Guards the premise that 1 kHz falls in band 17 of 31. A change in the band layout then fails
    // here rather than as shifted levels below.
    ASSERT_EQ (SpectrumBins::spectrumBandIndex (1000.0f, 31), band17);

    // Fields are name, left and right amplitude, frequency, source and tilt.
    const LivePlay fullScale{ "0 dBFS on both channels", 1.0f, 1.0f, 1000.0f, SignalSource::stereo, 0.0f };
    const LivePlay leftSource{ "0 dBFS, left source", 1.0f, 0.0f, 1000.0f, SignalSource::left, 0.0f };
    const LivePlay halfScale{ "amplitude 0.5", 0.5f, 0.5f, 1000.0f, SignalSource::stereo, 0.0f };
    const LivePlay leftOnly{ "stereo source, left channel only", 1.0f, 0.0f, 1000.0f, SignalSource::stereo, 0.0f };
    const LivePlay flat4k{ "4 kHz, no tilt", 1.0f, 1.0f, 4000.0f, SignalSource::stereo, 0.0f };
    const LivePlay tilted4k{ "4 kHz, 3 dB/octave", 1.0f, 1.0f, 4000.0f, SignalSource::stereo, 3.0f };

    // The full-scale stereo play at 1 kHz is the reference the relative checks below measure
    // against.
    const auto reference = playAndRead (fullScale);
    EXPECT_NEAR (reference.level, -0.04f, 0.1f);
    // Steady: the DR envelopes have closed on the level.
    EXPECT_NEAR (reference.drMax - reference.drMin, 0.0f, 0.1f);
    EXPECT_NEAR (reference.drAmount, 0.0f, 0.01f);

    EXPECT_NEAR (playAndRead (leftSource).level, -0.04f, 0.1f) << leftSource.name;
    // Halving the amplitude lowers the level by 20·log10 (2) ≈ 6.02 dB, hence -0.04 - 6.02 =
    // -6.06.
    EXPECT_NEAR (playAndRead (halfScale).level, -6.06f, 0.1f) << halfScale.name;
    EXPECT_NEAR (playAndRead (halfScale).level, reference.level - 6.02f, 0.01f) << halfScale.name;
    // A full-scale tone on the left channel alone, under the stereo source, reads 10·log10 (2) ≈
    // 3.01 dB below the reference. That is the drop for halving the power.
    EXPECT_NEAR (playAndRead (leftOnly).level, reference.level - 3.01f, 0.01f) << leftOnly.name;
    // The two 4 kHz plays differ only in tilt. 6 dB is 3 dB per octave over the two octaves
    // between 1 kHz and 4 kHz.
    EXPECT_NEAR (playAndRead (tilted4k).level - playAndRead (flat4k).level, 6.00f, 0.01f) << tilted4k.name;
}

//==============================================================================
TEST (SpectrumComponent, ChoosesTheFftOrderFromTheVisibleSpanAndTheWidth)
{
    struct Case
    {
        float loHz, hiHz;
        int widthPx;
        double sampleRateHz;
        int expectedOrder;
    };

    // Each case sets the visible span, the plot width and the sample rate. The width rule applies
    // only with a non-zero rate.
    const Case cases[]{
        { 19.9f, 20100.0f, 700, 48000.0, 13 },   // the default range: zoom 0
        { 20.0f, 200.0f, 700, 48000.0, 15 },     // one decade: zoom 2, wide enough
        { 100.0f, 1000.0f, 700, 48000.0, 15 },   // the width rule gives 15.2
        { 1000.0f, 10000.0f, 700, 48000.0, 12 }, // limited by the width rule (11.8)
        { 1000.0f, 10000.0f, 700, 0.0, 15 },     // no sample rate: no width rule
        { 100.0f, 200.0f, 700, 48000.0, 16 },    // one octave: zoom 3
        { 100.0f, 200.0f, 200, 48000.0, 15 },    // narrower plot
        { 1000.0f, 2000.0f, 1800, 96000.0, 16 },
        { 12000.0f, 24000.0f, 700, 48000.0, 12 }, // the width rule asks for 10
        { 19.9f, 20100.0f, 100, 48000.0, 13 },
        { 19.9f, 20100.0f, 40, 48000.0, 12 },
        { 19.9f, 20100.0f, 1, 48000.0, 13 },   // below 2 px counts as 800
        { 17.0f, 24000.0f, 800, 48000.0, 13 }, // the widest range still gives zoom 0
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so an order chosen by an earlier case cannot carry over.
        SpectrumComponentTestRig rig (c.widthPx, 400);
        rig.mainAnalyzer.setSampleRate (c.sampleRateHz);
        rig.viewportRange.minFreq = c.loHz;
        rig.viewportRange.maxFreq = c.hiHz;
        // The range fields are assigned directly, so updateFftOrder is called by hand to apply
        // them.
        rig.view->updateFftOrder();

        EXPECT_EQ (rig.mainAnalyzer.getRequestedOrder(), c.expectedOrder) << c.loHz << " to " << c.hiHz << " Hz over " << c.widthPx << " px";
        // The right analyzer must be asked for the same order as the main one.
        EXPECT_EQ (rig.rightAnalyzer.getRequestedOrder(), c.expectedOrder);
    }
}

TEST (SpectrumComponent, ChoosesTheOrderOnRangeChangesOnlyAndIgnoresAnEmptyRange)
{
    SpectrumComponentTestRig rig (700, 400);
    // setFreqRange reaches the view, which requests a new order at once. 1 to 10 kHz over 700 px
    // gives 12, as in the table above.
    rig.viewportRange.setFreqRange (1000.0f, 10000.0f);
    EXPECT_EQ (rig.mainAnalyzer.getRequestedOrder(), 12);

    // Enlarging the plot keeps the order until the range changes again.
    rig.view->setSize (1800, 400);
    EXPECT_EQ (rig.mainAnalyzer.getRequestedOrder(), 12);
    // A one-hertz change is enough to trigger a new choice, now made at 1800 px, which gives 13.
    rig.viewportRange.setFreqRange (1000.0f, 10001.0f);
    EXPECT_EQ (rig.mainAnalyzer.getRequestedOrder(), 13);

    // An empty range, with min equal to max, must leave the last order in place.
    rig.viewportRange.minFreq = rig.viewportRange.maxFreq;
    rig.view->updateFftOrder();
    EXPECT_EQ (rig.mainAnalyzer.getRequestedOrder(), 13);
}

//==============================================================================
// The band envelopes after a step down, then ticks without frames: the upper envelope closes on
// the (now fixed) level by 1 - exp (-dt / window) per tick, dt coming from the clock.
TEST (SpectrumComponent, TimeStepsComeFromTheClockWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        double gapMs;
        bool pausedMeanwhile;
        // The dt the view should use. Across the table it is never below 1/240 s, even for a clock
        // that ran backwards, and it is 1/15 s after a 2 s gap across a pause.
        double expectedDtSeconds;
    };

    const Case cases[]{
        { "a regular tick", 1000.0 / 30.0, false, 1.0 / 30.0 },
        { "50 ms late", 50.0, false, 0.05 },
        { "resumed after a 2 s pause", 2000.0, true, 1.0 / 15.0 },
        { "1 ms after the last", 1.0, false, 1.0 / 240.0 },
        { "a clock that went back", -10.0, false, 1.0 / 240.0 },
    };

    for (const auto& c : cases)
    {
        SpectrumComponentTestRig rig;
        // Settles at -20 dB, then drops to -60 dB. The upper envelope is left well above the
        // level, with room to close.
        rig.settleAt (rig.flat (-20.0f));
        rig.publishAndTick (rig.flat (-60.0f));

        const auto before = rig.bandAt (1000.0f);
        // A copy, compared after the tick to show the trace moves only on new frames.
        const auto trace = rig.view->getSmoothedTrace();
        ASSERT_GT (before.drMax - before.level, 1.0f);

        // Exercises the timer state. The final pause leaves the manual tick as the only driver,
        // now across a 2 s clock gap.
        if (c.pausedMeanwhile)
        {
            rig.view->pauseUpdates();
            EXPECT_FALSE (rig.view->isTimerRunning());
            rig.view->resumeUpdates();
            EXPECT_TRUE (rig.view->isTimerRunning());
            rig.view->pauseUpdates();
        }

        // No frame is published before this tick, so only the envelopes move.
        rig.tick (c.gapMs);
        const auto after = rig.bandAt (1000.0f);

        EXPECT_EQ (rig.view->getSmoothedTrace(), trace) << c.name << ": no new frame, the trace stays";
        EXPECT_EQ (after.level, before.level) << c.name;
        // With no new frame, the gap between drMax and the fixed level shrinks by exp (-dt / 3),
        // where 3 s is the default DR window. For a regular tick that is exp (-1 / 90) ≈ 0.98895.
        EXPECT_NEAR ((after.drMax - after.level) / (before.drMax - before.level), std::exp (-c.expectedDtSeconds / 3.0), 1.0e-4) << c.name;
    }
}

TEST (SpectrumComponent, CountsAtMostFourFramesPerTick)
{
    struct Case
    {
        int published;
        int countedHops;
    };

    // Frames published before one tick count as hops, but at most four per tick, so 10 frames
    // advance the trace like 4.
    for (const auto c : { Case{ 1, 1 }, Case{ 3, 3 }, Case{ 4, 4 }, Case{ 10, 4 } })
    {
        SpectrumComponentTestRig rig;

        for (int i = 0; i < c.published; ++i)
            rig.publish (rig.flat (-20.0f));

        rig.tick();
        const auto h = hopSeconds * c.countedHops;
        // The trace rises from -100 dB with a 0.09 s time constant. For 10 frames, h = 4 hops ≈
        // 0.341 s and bin 100 reads about -21.8 dB.
        EXPECT_NEAR (rig.view->getSmoothedTrace()[100], rise (-100.0, -20.0, h, 0.09), 1.0e-4) << c.published << " frames";
        EXPECT_EQ (rig.view->getPeakTrace()[100], -20.0f) << "a rising peak takes the level at once";
    }
}

TEST (SpectrumComponent, DrWindowIsAtLeastTenMilliseconds)
{
    SpectrumComponentTestRig rig;
    // The default window is 3 s. Zero is raised to the 10 ms floor, while long windows pass as
    // given.
    EXPECT_EQ (rig.view->getDrWindowSeconds(), 3.0f);
    rig.view->setDrWindowSeconds (0.0f);
    EXPECT_EQ (rig.view->getDrWindowSeconds(), 0.01f);
    rig.view->setDrWindowSeconds (30.0f);
    EXPECT_EQ (rig.view->getDrWindowSeconds(), 30.0f);
}

//==============================================================================
TEST (SpectrumComponent, PeakTraceNeverRunsBelowTheSmoothedTrace)
{
    SpectrumComponentTestRig rig;
    rig.settleAt (rig.flat (-20.0f));

    // Over the first 0.6 s of the decay the unheld peak would fall about 17 dB below the trace.
    for (int i = 0; i < 7; ++i)
    {
        // Each tick carries one floor-level frame. The smoothed trace falls with its 0.65 s time
        // constant, and the peak trace must stay at or above it.
        rig.publishAndTick (rig.flat (-100.0f));
        const auto& smoothed = rig.view->getSmoothedTrace();
        const auto& peak = rig.view->getPeakTrace();
        ASSERT_EQ (peak.size(), smoothed.size());

        // Every 97th bin samples the whole trace without checking all 16385 bins.
        for (size_t bin = 0; bin < smoothed.size(); bin += 97)
            ASSERT_GE (peak[bin], smoothed[bin]) << "tick " << i << ", bin " << bin;
    }

    // Seven hops ≈ 0.597 s of decay at 0.65 s gives 1 - exp (-0.919) ≈ 0.601 of the 80 dB drop,
    // about -68.1 dB.
    EXPECT_NEAR (rig.view->getSmoothedTrace()[100], rise (-20.0, -100.0, 7 * hopSeconds, 0.65), 1.0e-3);
}

// After a restart of the traces from the floor, the band envelopes restart from the band levels
// instead of falling to the floor with the traces and taking the DR window to climb back.
TEST (SpectrumComponent, BandEnvelopesRestartFromTheLevelsWhenTheTracesRestart)
{
    enum class Change
    {
        fftOrder,
        source,
        none
    };

    struct Case
    {
        const char* name;
        Change change;
    };

    for (const auto c : { Case{ "an FFT order change", Change::fftOrder },
                          Case{ "a source change", Change::source },
                          Case{ "a fresh view", Change::none } })
    {
        SpectrumComponentTestRig rig;
        // A 30 s window makes a fall to the floor plain to see. Envelopes restarted there would
        // stay wide open far longer than the 60 frames below.
        rig.view->setDrWindowSeconds (30.0f);
        auto levels = rig.flat (-30.0f);
        auto fftSize = SpectrumComponentTestRig::order13FftSize;

        // The changed cases first settle at the levels, so the restart happens against established
        // state. The fresh view starts from nothing.
        if (c.change != Change::none)
            rig.settleAt (levels);

        if (c.change == Change::fftOrder)
        {
            // Frames now come at order 14 with fftSize 65536 and 32769 bins, that is fftSize / 2 +
            // 1, just as order 13 has 32768 and 16385.
            SpectrumAnalyzerTestAccess::setProducedOrder (rig.mainAnalyzer, 14);
            SpectrumAnalyzerTestAccess::setProducedOrder (rig.rightAnalyzer, 14);
            levels = rig.flat (-30.0f, 32769);
            fftSize = 65536;
        }
        else if (c.change == Change::source)
        {
            // The rig is no longer stereo, so it now publishes only on the main analyzer.
            rig.source = (int) SignalSource::left;
        }

        rig.publishAndTick (levels, fftSize);
        // The first frame after the change must show the trace restarting from the floor, or the
        // case tests nothing.
        EXPECT_LT (rig.view->getSmoothedTrace()[100], -35.0f) << c.name << ": the trace restarted from the floor";

        auto widestSpreadDb = 0.0f;

        for (int i = 0; i < 60; ++i)
        {
            rig.publishAndTick (levels, fftSize);
            const auto band = rig.bandAt (1000.0f);
            widestSpreadDb = std::max (widestSpreadDb, band.drMax - band.drMin);
            float level = 0.0f, traceMin = 0.0f, traceMax = 0.0f;
            // Hiding the bars makes levelsAt report the trace's own envelopes instead of the
            // band's. The bars are shown again before the next frame.
            rig.displayMode.bandsVisible = false;
            rig.view->levelsAt (1000.0f, level, traceMin, traceMax);
            rig.displayMode.bandsVisible = true;
            widestSpreadDb = std::max (widestSpreadDb, traceMax - traceMin);
        }

        // Neither the band nor the trace envelopes ever opened by a quarter dB, so both restarted
        // at the levels.
        EXPECT_LT (widestSpreadDb, 0.25f) << c.name;
        EXPECT_NEAR (rig.bandAt (1000.0f).drMin, -30.0f, 0.1f) << c.name;
    }
}

TEST (SpectrumComponent, BandCountChangeRestartsAllFourBandVectorsAtTheLevels)
{
    SpectrumComponentTestRig rig;
    rig.settleAt (rig.flat (-20.0f));
    rig.publishAndTick (rig.flat (-60.0f)); // the envelopes open

    rig.displayMode.bandCount = 62;
    // The new count takes effect through displayModeChanged and the following tick.
    rig.view->displayModeChanged();
    rig.tick();

    const auto& levels = rig.view->getBandLevels();
    ASSERT_EQ (levels.size(), 62u);
    // Envelopes opened at 31 bands are not carried over. drMin, drMax and max-hold all restart
    // equal to the new levels.
    EXPECT_EQ (rig.view->getBandDrMin(), levels);
    EXPECT_EQ (rig.view->getBandDrMax(), levels);
    EXPECT_EQ (rig.view->getBandMaxHold(), levels);
}

//==============================================================================
TEST (SpectrumComponent, HoldFreezesTheAnalysisAndDropsTheFramesThatArriveMeanwhile)
{
    SpectrumComponentTestRig rig;
    rig.settleAt (rig.flat (-30.0f));

    // Copies of every vector the hold must freeze.
    const auto smoothed = rig.view->getSmoothedTrace();
    const auto peak = rig.view->getPeakTrace();
    const auto bands = rig.view->getBandLevels();
    const auto drMin = rig.view->getBandDrMin();
    const auto drMax = rig.view->getBandDrMax();
    const auto held = rig.view->getBandMaxHold();

    rig.view->setHold (true);
    EXPECT_TRUE (rig.view->isHeld());

    // Frames at -10 dB arrive during the hold. A live view would move towards them.
    for (int i = 0; i < 5; ++i)
        rig.publishAndTick (rig.flat (-10.0f));

    EXPECT_EQ (rig.view->getSmoothedTrace(), smoothed);
    EXPECT_EQ (rig.view->getPeakTrace(), peak);
    EXPECT_EQ (rig.view->getBandLevels(), bands);
    EXPECT_EQ (rig.view->getBandDrMin(), drMin);
    EXPECT_EQ (rig.view->getBandDrMax(), drMax);
    EXPECT_EQ (rig.view->getBandMaxHold(), held);

    // Released: the frames of the hold were counted during it, so nothing is new yet.
    rig.view->setHold (false);
    rig.tick();
    EXPECT_EQ (rig.view->getSmoothedTrace(), smoothed);

    // The next frame counts as one hop, not six.
    rig.publishAndTick (rig.flat (-10.0f));
    // One hop of rise from -30 towards -10 at 0.09 s covers 1 - exp (-0.948) ≈ 0.6125 of the step,
    // about -17.75 dB.
    EXPECT_NEAR (rig.view->getSmoothedTrace()[100], rise (-30.0, -10.0, hopSeconds, 0.09), 1.0e-4);
}

//==============================================================================
TEST (SpectrumComponent, ReadOutsAtAFrequency)
{
    SpectrumComponentTestRig rig;
    // A ramp rising 80 dB from -90 dB across the bins gives each band a different level, so a
    // read-out from the wrong band shows up.
    std::vector<float> rising ((size_t) SpectrumComponentTestRig::order13Bins);

    for (size_t i = 0; i < rising.size(); ++i)
        rising[i] = -90.0f + 80.0f * (float) i / (float) rising.size();

    rig.settleAt (rising);
    const auto& bands = rig.view->getBandLevels();
    const auto& trace = rig.view->getSmoothedTrace();
    ASSERT_EQ (bands.size(), 31u);
    ASSERT_LT (bands.front(), bands.back());

    // The trace at a frequency, interpolated over order 13's FFT size, which is what levelsAt
    // should return with the bars hidden.
    const auto traceAt = [&] (float hz) { return SpectrumBins::interpolateBins (trace, SpectrumComponentTestRig::sampleRateHz, 32768, hz); };
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float hz;
        bool bandsVisible;
        float expectedLevel;
    };

    // With the bars shown, out-of-range and NaN frequencies fall to the first or last band. With
    // the bars hidden, they clamp to the first or last bin, and frequencies inside the range
    // interpolate the trace.
    const Case levelCases[]{
        { 1000.0f, true, bands[17] },
        { 10.0f, true, bands[0] }, // below 20 Hz: the first band
        { 0.0f, true, bands[0] },  // a stored measurement at 0 Hz
        { -5.0f, true, bands[0] },
        { nan, true, bands[0] },
        { 30000.0f, true, bands[30] },
        { 1000.0f, false, traceAt (1000.0f) }, // bars hidden: the trace
        { 10.0f, false, traceAt (10.0f) },
        { 0.0f, false, trace[0] },
        { -5.0f, false, trace[0] },
        { 30000.0f, false, trace.back() },
    };

    for (const auto& c : levelCases)
    {
        rig.displayMode.bandsVisible = c.bandsVisible;
        float level = 1.0f, drMin = 1.0f, drMax = 1.0f;
        EXPECT_TRUE (rig.view->levelsAt (c.hz, level, drMin, drMax));
        EXPECT_NEAR (level, c.expectedLevel, 1.0e-4f) << c.hz << " Hz, bars " << c.bandsVisible;
        EXPECT_NEAR (drMin, level, 0.05f); // the envelopes have closed on the settled trace
        EXPECT_NEAR (drMax, level, 0.05f);
    }

    struct BandCase
    {
        float hz;
        int expectedBand; // -1: no read-out
    };

    // The band read-outs answer only from 20 Hz to 20 kHz inclusive. Unlike levelsAt, they answer
    // nothing for 0 Hz or NaN.
    const BandCase bandCases[]{ { 19.9f, -1 }, { 20.0f, 0 }, { 1000.0f, 17 }, { 20000.0f, 30 }, { 20001.0f, -1 }, { 0.0f, -1 }, { nan, -1 } };

    for (const auto bandsVisible : { true, false }) // the band read-outs do not look at the bars
    {
        rig.displayMode.bandsVisible = bandsVisible;

        for (const auto& c : bandCases)
        {
            float level = 1.0f, amount = 1.0f, drMin = 1.0f, drMax = 1.0f, held = 1.0f;
            const auto answered = rig.view->bandReadoutAt (c.hz, level, amount, drMin, drMax);
            EXPECT_EQ (answered, c.expectedBand >= 0) << c.hz << " Hz";
            EXPECT_EQ (rig.view->bandMaxHoldAt (c.hz, held), c.expectedBand >= 0) << c.hz << " Hz";

            if (answered)
            {
                EXPECT_EQ (level, bands[(size_t) c.expectedBand]);
                EXPECT_EQ (held, rig.view->getBandMaxHold()[(size_t) c.expectedBand]);
            }
        }
    }

    // While the band vectors do not yet match a new count the band read-outs answer nothing and
    // levelsAt falls back to the trace.
    rig.displayMode.bandsVisible = true;
    // bandCount is set without notifying the view, so its vectors still hold 31 bands.
    rig.displayMode.bandCount = 62;
    float level = 0.0f, amount = 0.0f, drMin = 0.0f, drMax = 0.0f;
    EXPECT_FALSE (rig.view->bandReadoutAt (1000.0f, level, amount, drMin, drMax));
    EXPECT_FALSE (rig.view->bandMaxHoldAt (1000.0f, level));
    rig.view->levelsAt (1000.0f, level, drMin, drMax);
    EXPECT_NEAR (level, traceAt (1000.0f), 1.0e-4f);
}

TEST (SpectrumComponent, DrAmountReadsTwelveDecibelsOfSpreadAsOne)
{
    // A drop of 3 dB opens the envelopes partly, one of 30 dB by more than 12 dB.
    for (const auto dropDb : { 3.0f, 30.0f })
    {
        SpectrumComponentTestRig rig;
        rig.settleAt (rig.flat (-10.0f));

        for (int i = 0; i < 10; ++i)
            rig.publishAndTick (rig.flat (-10.0f - dropDb));

        const auto band = rig.bandAt (1000.0f);
        const auto spreadDb = band.drMax - band.drMin;
        // drAmount is the spread divided by 12 dB, capped at 1. For example, a 6 dB spread reads
        // 0.5.
        EXPECT_NEAR (band.drAmount, std::min (spreadDb / 12.0f, 1.0f), 1.0e-6f) << dropDb;

        if (dropDb > 12.0f)
        {
            EXPECT_EQ (band.drAmount, 1.0f);
        }
        else
        {
            EXPECT_TRUE (band.drAmount > 0.0f && band.drAmount < 1.0f) << band.drAmount;
        }
    }
}

TEST (SpectrumComponent, ResetOfTheHeldMaximaTakesTheCurrentLevels)
{
    SpectrumComponentTestRig rig;
    rig.settleAt (rig.flat (-10.0f));
    // The second settle drops every level by 40 dB, while the held maximum keeps the first.
    rig.settleAt (rig.flat (-50.0f));

    float held = 0.0f;
    ASSERT_TRUE (rig.view->bandMaxHoldAt (1000.0f, held));
    EXPECT_NEAR (held, -10.0f, 0.01f); // never decays

    // Reset sets the maxima to the current levels, not to a floor.
    rig.view->resetBandMaxHold();
    EXPECT_EQ (rig.view->getBandMaxHold(), rig.view->getBandLevels());
}

//==============================================================================
TEST (SpectrumComponent, ReferenceModelIsBuiltOnceTheOrderHasSettled)
{
    SpectrumComponentTestRig rig;
    // The model stays unbuilt while the produced order holds for three ticks and is built on the
    // fourth.
    rig.view->setReferenceCurveVisible (true);

    for (int i = 1; i <= 3; ++i)
    {
        rig.tick();
        EXPECT_FALSE (rig.view->getReferenceModel().hasData) << "tick " << i;
    }

    rig.tick();
    ASSERT_TRUE (rig.view->getReferenceModel().hasData);
    EXPECT_EQ (rig.view->getReferenceModel().order, 13);
    // 48 points at order 13, against 20 at order 15 below.
    EXPECT_EQ (rig.view->getReferenceModel().frequenciesHz.size(), 48u);

    // A drag across orders: only the order it settles on is built, with fewer points.
    for (const auto order : { 14, 15, 15, 15 })
    {
        // The order changes on the first tick and then holds for three, not yet enough to rebuild.
        SpectrumAnalyzerTestAccess::setProducedOrder (rig.mainAnalyzer, order);
        rig.tick();
        EXPECT_EQ (rig.view->getReferenceModel().order, 13);
    }

    rig.view->setHold (true); // the model is still kept up to date during hold
    rig.tick();
    // The fourth tick at order 15 builds it.
    EXPECT_EQ (rig.view->getReferenceModel().order, 15);
    EXPECT_EQ (rig.view->getReferenceModel().frequenciesHz.size(), 20u);

    rig.view->setReferenceCurveVisible (false);
    // Hiding the curve drops the model at once.
    EXPECT_FALSE (rig.view->getReferenceModel().hasData);

    // On again: built afresh after the settling ticks.
    rig.view->setReferenceCurveVisible (true);
    for (int i = 0; i < 3; ++i)
        rig.tick();
    EXPECT_FALSE (rig.view->getReferenceModel().hasData);
    rig.tick();
    EXPECT_TRUE (rig.view->getReferenceModel().hasData);

    // Without a sample rate nothing is built.
    SpectrumComponentTestRig noRate;
    // With a zero sample rate the model stays unbuilt even after six ticks, more than the four
    // needed otherwise.
    noRate.mainAnalyzer.setSampleRate (0.0);
    noRate.view->setReferenceCurveVisible (true);
    for (int i = 0; i < 6; ++i)
        noRate.tick();
    EXPECT_FALSE (noRate.view->getReferenceModel().hasData);
}

TEST (SpectrumComponent, AMeasurementOnABandEdgeReadsTheBarItsFrequencyRaises)
{
    // A bin placed on each edge of the 31 bands, and one float step either side, stands out from
    // the trace: the view reads that bar at the bin's frequency and at the band centre a
    // measurement there snaps to.
    constexpr int binOnEdge = 8000;
    // Only bin 8000 is loud, at -10 dB against -60 dB elsewhere.
    auto levels = SpectrumComponentTestRig::flat (-60.0f);
    levels[binOnEdge] = -10.0f;

    // Inner edges only: j runs from 1 to 30 of the 31 bands.
    for (int j = 1; j < 31; ++j)
    {
        const auto edge = RtaBandLayout::lowEdgeHz (j, 31);

        // The float just below the edge, the edge itself and the float just above, so both sides
        // of each boundary are tested.
        for (const auto hz : { std::nextafter (edge, 0.0f), edge, std::nextafter (edge, 1.0e9f) })
        {
            SpectrumComponentTestRig rig;
            // Picks the sample rate that puts bin 8000 exactly at hz, since bin k lies at k · rate
            // / fftSize. The assert checks that the float round trip lands on hz itself.
            const auto rate = (double) hz * SpectrumComponentTestRig::order13FftSize / binOnEdge;
            ASSERT_EQ ((float) (binOnEdge * (rate / SpectrumComponentTestRig::order13FftSize)), hz);
            rig.mainAnalyzer.setSampleRate (rate);
            rig.rightAnalyzer.setSampleRate (rate);
            rig.publishAndTick (levels);

            const auto& bands = rig.view->getBandLevels();
            // The highest band is the one the loud bin raised.
            const auto raised = *std::max_element (bands.begin(), bands.end());
            // The band RtaBandLayout assigns to hz, and its centre. All three read-outs must land
            // on the raised bar, so the view and the layout agree on which side of the edge hz
            // falls.
            const auto snappedHz = RtaBandLayout::centreHz (RtaBandLayout::bandNumber (hz, 31), 31);
            float level = 0.0f, drMin = 0.0f, drMax = 0.0f;
            rig.view->levelsAt (hz, level, drMin, drMax);
            ASSERT_EQ (level, raised) << hz << " Hz";
            ASSERT_EQ (rig.bandAt (hz).level, raised) << hz << " Hz";
            ASSERT_EQ (rig.bandAt (snappedHz).level, raised) << hz << " Hz, snapped to " << snappedHz << " Hz";
        }
    }
}
