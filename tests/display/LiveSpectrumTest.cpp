#include "display/LiveSpectrum.h"
#include "display/SpectrumBins.h"
#include "document/RtaBandLayout.h"
#include "engine/AnalysisChoices.h"
#include "support/RunnableClones.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// An analysed span long enough that the traces take a frame's levels at once (the coefficients
// round to 1), so that whole-dB levels come through exactly.
constexpr double instantSeconds = 1000.0;

float rise (float fromDb, float toDb, double seconds, double timeConstantSeconds)
{
    return fromDb + (toDb - fromDb) * (float) (1.0 - std::exp (-seconds / timeConstantSeconds));
}

// A LiveSpectrum fed by hand: frames of the given levels, ticks of the given settings.
struct Feed
{
    explicit Feed (double sampleRateHz, int frameFftSize, int bandCount = 31)
        : fftSize (frameFftSize)
    {
        settings.bandCount = bandCount;
        settings.sampleRateHz = sampleRateHz;
        settings.tickSeconds = 1.0 / 30.0;
    }

    void frame (const std::vector<float>& main, double analysedSeconds, const std::vector<float>* right = nullptr)
    {
        const LiveSpectrum::Frames frames{ &main, right, fftSize, analysedSeconds };
        live.tick (&frames, settings);
    }

    void tickWithoutFrames() { live.tick (nullptr, settings); }

    float levelAt (float hz, bool fromBands = true) const
    {
        float level = 0.0f, drMin = 0.0f, drMax = 0.0f;
        live.levelsAt (hz, settings.bandCount, fromBands, settings.sampleRateHz, level, drMin, drMax);
        return level;
    }

    int fftSize;
    LiveSpectrum::Settings settings;
    LiveSpectrum live;
};
} // namespace

TEST (LiveSpectrum, CombinesTheChannelsByPowerThenTiltsAndSmooths)
{
    // Five bins 1 kHz apart at 48 kHz.
    Feed feed (48000.0, 48);
    feed.settings.tiltDbPerOctave = 3.0f;
    feed.live.startTraces (5, 48);

    const std::vector<float> main (5, -20.0f);
    const std::vector<float> right (5, -100.0f);
    feed.frame (main, 0.09, &right); // one attack time constant

    const auto combined = SpectrumBins::powerMeanDb (-20.0f, -100.0f);       // -23.01 dB
    const float tiltDb[]{ 0.0f, 0.0f, 3.0f, 3.0f * std::log2 (3.0f), 6.0f }; // bin 0 (0 Hz) is not tilted

    for (size_t i = 0; i < 5; ++i)
    {
        const auto v = combined + tiltDb[i];
        EXPECT_NEAR (feed.live.getSmoothedTrace()[i], rise (-100.0f, v, 0.09, 0.09), 1.0e-4f) << i;
        EXPECT_NEAR (feed.live.getPeakTrace()[i], v, 1.0e-4f) << "a rising peak takes the level at once, bin " << i;
    }

    // A right frame of another length (an order switch under way) leaves the main channel alone.
    const std::vector<float> shortRight (3, -100.0f);
    feed.settings.tiltDbPerOctave = 0.0f;
    feed.frame (main, instantSeconds, &shortRight);

    for (const auto level : feed.live.getSmoothedTrace())
        EXPECT_FLOAT_EQ (level, -20.0f);

    // A frame of another length restarts the traces from the floor at that length.
    feed.frame (std::vector<float> (9, -20.0f), 0.09);
    ASSERT_EQ (feed.live.getSmoothedTrace().size(), 9u);
    EXPECT_NEAR (feed.live.getSmoothedTrace()[4], rise (-100.0f, -20.0f, 0.09, 0.09), 1.0e-4f);
    EXPECT_EQ (feed.live.getPeakTrace().size(), 9u);
}

TEST (LiveSpectrum, TracesStayWithinAThousandthOfADbOfTheirFormulaInDouble)
{
    // Order 16 (131073 bins) with levels at random from below the floor to well above full scale,
    // the two channels apart; tick after tick the settings change under the tilt's kept offsets:
    // the tilt, the source, the rate, the bin count.
    struct Tick
    {
        bool stereo;
        float tiltDbPerOctave;
        double sampleRateHz;
        int order;
    };

    const Tick ticks[]{
        { true, 3.0f, 48000.0, 16 },
        { true, 3.0f, 48000.0, 16 },
        { true, 4.5f, 48000.0, 16 },
        { false, 4.5f, 48000.0, 16 },
        { true, 4.5f, 44100.0, 16 },
        { true, 0.0f, 44100.0, 16 },
        { true, 3.0f, 96000.0, 13 },
        { false, 0.0f, 96000.0, 13 }
    };

    constexpr double analysedSeconds = 0.1;
    const auto attack = 1.0 - std::exp (-analysedSeconds / 0.09);
    const auto release = 1.0 - std::exp (-analysedSeconds / 0.65);
    const auto peakFall = 1.0 - std::exp (-analysedSeconds / 0.4);

    juce::Random random (22);
    LiveSpectrum live;
    std::vector<double> smoothed, peak;

    for (const auto& tick : ticks)
    {
        const auto bins = (size_t) (2 << tick.order) + 1;
        const auto fftSize = 4 << tick.order;
        std::vector<float> main (bins), right (bins);

        for (size_t i = 0; i < bins; ++i)
        {
            main[i] = std::max (LiveSpectrum::floorDb, -130.0f + 160.0f * random.nextFloat());
            right[i] = std::max (LiveSpectrum::floorDb, main[i] - 60.0f + 80.0f * random.nextFloat());
        }

        if (smoothed.size() != bins)
        {
            smoothed.assign (bins, LiveSpectrum::floorDb);
            peak.assign (bins, LiveSpectrum::floorDb);
        }

        for (size_t i = 0; i < bins; ++i)
        {
            auto v = (double) main[i];

            if (tick.stereo)
                v = std::max ((double) LiveSpectrum::floorDb, 10.0 * std::log10 ((std::pow (10.0, main[i] / 10.0) + std::pow (10.0, right[i] / 10.0)) / 2.0));

            if (const auto hz = (double) i * tick.sampleRateHz / fftSize; hz > 1.0)
                v += std::log2 (hz / 1000.0) * tick.tiltDbPerOctave;

            smoothed[i] += (v - smoothed[i]) * (v > smoothed[i] ? attack : release);
            peak[i] = std::max (v > peak[i] ? v : peak[i] + (v - peak[i]) * peakFall, smoothed[i]);
        }

        LiveSpectrum::Settings settings;
        settings.bandCount = 31;
        settings.sampleRateHz = tick.sampleRateHz;
        settings.tiltDbPerOctave = tick.tiltDbPerOctave;
        settings.tickSeconds = 1.0 / 30.0;
        const LiveSpectrum::Frames frames{ &main, tick.stereo ? &right : nullptr, fftSize, analysedSeconds };
        live.tick (&frames, settings);

        ASSERT_EQ (live.getSmoothedTrace().size(), bins);
        auto worstDb = 0.0;

        for (size_t i = 0; i < bins; ++i)
            worstDb = std::max ({ worstDb, std::abs (live.getSmoothedTrace()[i] - smoothed[i]), std::abs (live.getPeakTrace()[i] - peak[i]) });

        EXPECT_LT (worstDb, 1.0e-3) << "order " << tick.order << (tick.stereo ? ", stereo" : ", one channel")
                                    << ", tilt " << tick.tiltDbPerOctave << " at " << tick.sampleRateHz << " Hz";
    }
}

TEST (LiveSpectrum, BandsTakeTheirHighestBinOrTheTraceAtTheirCentre)
{
    // 124 bands over bins 2.93 Hz apart (order 12 at 48 kHz): the lowest bands hold no bin.
    constexpr int bins = 8193;
    Feed feed (48000.0, 16384, 124);
    feed.live.startTraces (bins, 16384);

    std::vector<float> levels (bins);

    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = -90.0f + (float) (i % 61); // whole dB, so the trace takes them exactly

    feed.frame (levels, instantSeconds);
    ASSERT_EQ (feed.live.getSmoothedTrace(), levels);

    const auto& bands = feed.live.getBandLevels();
    ASSERT_EQ (bands.size(), 124u);
    const auto hzPerBin = 48000.0 / 16384.0;
    auto withoutBins = 0;

    for (int j = 0; j < 124; ++j)
    {
        auto highest = LiveSpectrum::floorDb;

        // A band holds the bins from its low edge up to its high edge, which only the top band
        // includes.
        const auto lo = RtaBandLayout::lowEdgeHz (j, 124);
        const auto hi = RtaBandLayout::highEdgeHz (j, 124);

        for (size_t i = 0; i < levels.size() && i * hzPerBin <= 20000.0; ++i)
            if (const auto hz = (float) (i * hzPerBin); hz >= lo && (hz < hi || j == 123))
                highest = std::max (highest, levels[i]);

        if (highest <= LiveSpectrum::floorDb)
        {
            ++withoutBins;
            highest = SpectrumBins::maxOverBinRange (levels, 48000.0, 16384, lo, hi);
        }

        ASSERT_EQ (bands[(size_t) j], highest) << "band " << j;
    }

    EXPECT_GT (withoutBins, 0);
    EXPECT_EQ (feed.live.getBandDrMin(), bands);
    EXPECT_EQ (feed.live.getBandDrMax(), bands);
    EXPECT_EQ (feed.live.getBandMaxHold(), bands);
}

TEST (LiveSpectrum, EnvelopesFollowTheLevelsExactlyUntilTheRestartedTracesHaveRisen)
{
    // Bins 100 Hz apart; 31 bands.
    Feed feed (48000.0, 480);
    feed.settings.drWindowSeconds = 1.0f;
    feed.live.startTraces (201, 480);
    const auto d = LiveSpectrum::coefficient (feed.settings.tickSeconds, 1.0);

    // The restart lasts seven attack time constants (0.63 s) of analysed audio; the tick that uses
    // up the last of it still holds the envelopes at the levels.
    feed.frame (std::vector<float> (201, -30.0f), 0.3);
    feed.frame (std::vector<float> (201, -30.0f), 0.3);
    feed.frame (std::vector<float> (201, -10.0f), 0.1);
    const auto atRestartEnd = feed.live.getSmoothedTrace()[10];
    EXPECT_EQ (feed.live.getTraceDrMin()[10], atRestartEnd);
    EXPECT_EQ (feed.live.getTraceDrMax()[10], atRestartEnd);

    // From then on the envelopes take their own time: the upper one rises at once, the lower one
    // approaches by d.
    feed.frame (std::vector<float> (201, -10.0f), 0.1);
    const auto level = feed.live.getSmoothedTrace()[10];
    ASSERT_GT (level, atRestartEnd);
    EXPECT_EQ (feed.live.getTraceDrMax()[10], level);
    EXPECT_FLOAT_EQ (feed.live.getTraceDrMin()[10], atRestartEnd + (level - atRestartEnd) * d);

    // A tick without frames leaves the traces and still moves the envelopes toward them.
    const auto bandMin = feed.live.getBandDrMin()[17];
    const auto bandLevel = feed.live.getBandLevels()[17];
    feed.tickWithoutFrames();
    EXPECT_EQ (feed.live.getSmoothedTrace()[10], level);
    EXPECT_FLOAT_EQ (feed.live.getBandDrMin()[17], bandMin + (bandLevel - bandMin) * d);

    // A source change restarts the traces from the floor and the envelopes with them.
    feed.live.restartTraces();
    EXPECT_EQ (feed.live.getSmoothedTrace()[10], LiveSpectrum::floorDb);
    feed.frame (std::vector<float> (201, -10.0f), 0.05);
    EXPECT_EQ (feed.live.getTraceDrMin()[10], feed.live.getSmoothedTrace()[10]);
    EXPECT_EQ (feed.live.getBandDrMin(), feed.live.getBandLevels());
}

TEST (LiveSpectrum, HeldMaximaNeverDecayUntilTheyAreReset)
{
    Feed feed (48000.0, 480);
    feed.live.startTraces (201, 480);
    feed.frame (std::vector<float> (201, -10.0f), instantSeconds);
    feed.frame (std::vector<float> (201, -40.0f), instantSeconds);

    float held = 0.0f;
    ASSERT_TRUE (feed.live.bandMaxHoldAt (1000.0f, 31, held));
    EXPECT_EQ (held, -10.0f);
    EXPECT_EQ (feed.live.getBandLevels()[17], -40.0f);

    feed.live.resetBandMaxHold();
    EXPECT_EQ (feed.live.getBandMaxHold(), feed.live.getBandLevels());

    // Read-outs for another band count than the vectors hold answer no band.
    EXPECT_FALSE (feed.live.bandMaxHoldAt (1000.0f, 62, held));
    float level = 0.0f, amount = 0.0f, drMin = 0.0f, drMax = 0.0f;
    EXPECT_FALSE (feed.live.bandReadoutAt (1000.0f, 62, level, amount, drMin, drMax));
    EXPECT_FALSE (feed.live.bandReadoutAt (20001.0f, 31, level, amount, drMin, drMax));
    EXPECT_TRUE (feed.live.bandReadoutAt (20000.0f, 31, level, amount, drMin, drMax));
    EXPECT_EQ (feed.levelAt (1000.0f, false), -40.0f); // the trace itself, bars or not
}

TEST (LiveSpectrum, ABinOnABandEdgeFeedsTheBandThatAMeasurementThereReadsAndSnapsTo)
{
    // For every offered band count, a bin placed exactly on each edge (and one float step either
    // side) stands out from the trace: the bar it raises must be the one that a measurement at
    // its frequency reads, and the one whose centre the measure tool and the bubbles snap it to.
    constexpr int binOnEdge = 1000;
    constexpr int bins = 1201;
    constexpr int fftSize = 2400;
    std::vector<float> levels (bins, -60.0f);
    levels[binOnEdge] = -10.0f;

    for (const auto& choice : AnalysisChoices::bandResolutionChoices)
    {
        const auto n = choice.value;

        for (int j = 1; j < n; ++j)
        {
            const auto edge = RtaBandLayout::lowEdgeHz (j, n);

            for (const auto hz : { std::nextafter (edge, 0.0f), edge, std::nextafter (edge, std::numeric_limits<float>::infinity()) })
            {
                const auto rate = (double) hz * fftSize / binOnEdge;
                ASSERT_EQ ((float) (binOnEdge * (rate / fftSize)), hz);

                Feed feed (rate, fftSize, n);
                feed.live.startTraces (bins, fftSize);
                feed.frame (levels, instantSeconds);

                const auto band = RtaBandLayout::bandNumber (hz, n);
                const auto snappedHz = RtaBandLayout::centreHz (band, n);
                ASSERT_EQ (feed.live.getBandLevels()[(size_t) band], -10.0f) << hz << " Hz of " << n;
                ASSERT_EQ (feed.levelAt (hz), -10.0f) << hz << " Hz of " << n;
                ASSERT_EQ (feed.levelAt (snappedHz), -10.0f) << hz << " Hz of " << n << ", snapped to " << snappedHz;
            }
        }
    }
}

TEST (LiveSpectrum, KeepsEachTracesHighestLevelAsTheTracesChange)
{
    Feed feed (48000.0, 16);
    const auto expectHighest = [&] (const char* after) {
        const auto highestOf = [] (const std::vector<float>& trace) {
            return trace.empty() ? LiveSpectrum::floorDb : SpectrumBins::highestOf (trace.data(), (int) trace.size());
        };
        EXPECT_EQ (feed.live.getHighestSmoothedDb(), highestOf (feed.live.getSmoothedTrace())) << after;
        EXPECT_EQ (feed.live.getHighestPeakDb(), highestOf (feed.live.getPeakTrace())) << after;
    };

    expectHighest ("nothing yet");
    feed.live.startTraces (9, 16);
    expectHighest ("a start");

    // A loud frame, then a quiet one that the trace releases toward while the peak falls slower.
    feed.frame ({ -60, -40, -12, -50, -70, -80, -90, -90, -90 }, 0.05);
    expectHighest ("a loud frame");
    feed.frame (std::vector<float> (9, -95.0f), 0.05);
    expectHighest ("a quiet frame");
    EXPECT_LT (feed.live.getHighestSmoothedDb(), feed.live.getHighestPeakDb());
    feed.tickWithoutFrames();
    expectHighest ("a tick without frames");

    feed.live.restartTraces();
    expectHighest ("a restart");
    EXPECT_EQ (feed.live.getHighestPeakDb(), LiveSpectrum::floorDb);

    // Another order: frames of another length replace the traces.
    feed.fftSize = 32;
    feed.frame (std::vector<float> (17, -30.0f), instantSeconds);
    expectHighest ("another order");
}

// The ticks run only the clone of the traces' loops chosen at load time: every clone gives the
// plain one's values bit for bit, and a tick those of the clone chosen.
TEST (LiveSpectrum, EveryCloneOfTheTraceLoopsGivesThePlainClonesValuesBitForBit)
{
    constexpr size_t count = 40001; // odd: each clone's vector loop ends in a remainder
    juce::Random random (11);
    const auto levelsOf = [&] {
        std::vector<float> levels (count);
        for (auto& level : levels)
            level = random.nextInt (8) == 0 ? LiveSpectrum::floorDb : -140.0f + 160.0f * random.nextFloat();
        return levels;
    };
    const auto levels = levelsOf();

    struct Traces
    {
        std::vector<float> smoothed, peaks, low, high;
    };

    const Traces start{ levelsOf(), levelsOf(), levelsOf(), levelsOf() };
    const LiveSpectrum::Smoothing smoothing{ LiveSpectrum::coefficient (0.02, 0.09), LiveSpectrum::coefficient (0.02, 0.65), LiveSpectrum::coefficient (0.02, 0.4) };
    const auto drCoefficient = LiveSpectrum::coefficient (1.0 / 30.0, 3.0);

    const auto run = [&] (const LiveSpectrum::TraceLoopClone& clone) {
        auto traces = start;
        clone.smoothLevels (levels.data(), traces.smoothed.data(), traces.peaks.data(), count, smoothing);
        clone.followEnvelopes (levels.data(), traces.low.data(), traces.high.data(), count, drCoefficient);
        return traces;
    };
    const auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    };

    const auto clones = runnableClones (LiveSpectrum::traceLoopClones());
    ASSERT_EQ (std::string (clones.front().name), "plain");
    const auto plain = run (clones.front());
    ASSERT_FALSE (sameBits (plain.smoothed, start.smoothed)) << "the loops moved the traces";

    for (const auto& clone : clones)
    {
        const auto traces = run (clone);
        EXPECT_TRUE (sameBits (traces.smoothed, plain.smoothed)) << clone.name;
        EXPECT_TRUE (sameBits (traces.peaks, plain.peaks)) << clone.name;
        EXPECT_TRUE (sameBits (traces.low, plain.low)) << clone.name;
        EXPECT_TRUE (sameBits (traces.high, plain.high)) << clone.name;
    }

    // The widest clone the processor has, the last one it can run, smooths the ticks' frames.
    constexpr double analysedSeconds = 0.02;
    Feed feed (48000.0, 4 * (int) count, 0);
    feed.live.startTraces (count, feed.fftSize);
    feed.frame (levels, analysedSeconds);

    std::vector<float> smoothed (count, LiveSpectrum::floorDb), peaks (count, LiveSpectrum::floorDb);
    clones.back().smoothLevels (levels.data(), smoothed.data(), peaks.data(), count, smoothing);
    EXPECT_TRUE (sameBits (feed.live.getSmoothedTrace(), smoothed)) << clones.back().name;
    EXPECT_TRUE (sameBits (feed.live.getPeakTrace(), peaks)) << clones.back().name;
}
