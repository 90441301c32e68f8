/*
 * Checks the reference sweep and the model built from it. generateReferenceSweep gives the test
 * signal, and referenceSourceGain gives each source's gain for a channel-layout variant.
 * buildReferenceModel reads a sweep at a given FFT order and sample rate into levels in dB, with
 * one row per source, at points spaced evenly in log frequency. ReferenceCurveModel::levelAt then
 * reads a level between those points. One 48 kHz sweep is made once and shared by the tests, and a
 * steady tone or a hand-made signal is passed in its place where a known level is needed.
 */
#include "document/ReferenceSweep.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double sampleRateHz = 48000.0;
// Order 12 means frames of 1 << 12 = 4096 samples, as the end-frame test below computes.
constexpr int fastOrder = 12;

// Gives a sine of peak 1 at the given frequency in cycles per sample, starting at phase zero; for
// example, 0.1 gives ten samples per cycle.
std::vector<float> sineOfAmplitudeOne (size_t length, double cyclesPerSample)
{
    std::vector<float> samples (length);
    for (size_t k = 0; k < length; ++k)
        samples[k] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * (double) k);
    return samples;
}

// The sweep is made once, on first call, in a function-local static, so the tests that read the 48
// kHz sweep do not each generate its 960000 samples anew.
const std::vector<float>& sweepAt48k()
{
    static const auto sweep = ReferenceSweep::generateReferenceSweep (sampleRateHz);
    return sweep;
}

// Reads the stored level at a point index directly, without the interpolation and guards that
// levelAt adds.
float levelOf (const ReferenceCurveModel& model, SignalSource source, size_t point)
{
    return model.levelsDb[(size_t) source][point];
}
} // namespace

TEST (ReferenceSweep, SweepIsTwentySecondsAtFullScaleFromAZeroCrossing)
{
    const auto& sweep = sweepAt48k();
    // Twenty seconds at 48000 Hz is 20 × 48000 = 960000 samples.
    ASSERT_EQ (sweep.size(), 960000u);
    EXPECT_EQ (sweep.front(), 0.0f);

    const auto [lowest, highest] = std::minmax_element (sweep.begin(), sweep.end());
    // The peak magnitude, of either sign, must reach full scale without exceeding 1.
    const auto largest = std::max (-*lowest, *highest);
    EXPECT_LE (largest, 1.0f);
    EXPECT_GT (largest, 0.9999f);

    // A zero, negative, tiny or NaN rate yields an empty sweep rather than a partial one.
    for (auto rate : { 0.0, -48000.0, 0.01, std::nan ("") })
        EXPECT_TRUE (ReferenceSweep::generateReferenceSweep (rate).empty()) << rate;
}

TEST (ReferenceSweep, SourceGainsFollowTheChannelLayout)
{
    struct Row
    {
        int variant;
        std::array<double, signalSourceCount> gains; // left, right, mid, side, stereo
    };

    // Gains are amplitudes. For variant 2, with signal on left only, mid and side each get half
    // and stereo gets sqrt(0.5). Variants 7 and -1 read the same as variant 0.
    const Row rows[] = {
        { 0, { 1.0, 1.0, 1.0, 0.0, 1.0 } },
        { 1, { 1.0, 1.0, 0.0, 1.0, 1.0 } },
        { 2, { 1.0, 0.0, 0.5, 0.5, std::sqrt (0.5) } },
        { 7, { 1.0, 1.0, 1.0, 0.0, 1.0 } },
        { -1, { 1.0, 1.0, 1.0, 0.0, 1.0 } },
    };

    for (const auto& row : rows)
        for (int s = 0; s < signalSourceCount; ++s)
            EXPECT_DOUBLE_EQ (ReferenceSweep::referenceSourceGain ((SignalSource) s, row.variant), row.gains[(size_t) s])
                << "variant " << row.variant << " source " << s;

    // A source index past the five known ones gets gain 0.
    EXPECT_EQ (ReferenceSweep::referenceSourceGain ((SignalSource) 9, 0), 0.0);
}

TEST (ReferenceSweep, BuildRefusesWhatItCannotAnalyse)
{
    // Exactly 4096 samples, one whole frame at order 12, is still too short to build from.
    const std::vector<float> exactlyOneFrame (1u << fastOrder, 0.5f);

    struct Row
    {
        const char* what;
        int order;
        double rateHz;
        const std::vector<float>* sweep;
        int points;
    };

    const Row rows[] = {
        { "three points", fastOrder, sampleRateHz, &sweepAt48k(), 3 },
        { "order 11", 11, sampleRateHz, &sweepAt48k(), 20 },
        { "order 17", 17, sampleRateHz, &sweepAt48k(), 20 },
        { "no sample rate", fastOrder, 0.0, &sweepAt48k(), 20 },
        { "infinite sample rate", fastOrder, HUGE_VAL, &sweepAt48k(), 20 },
        { "sweep of one frame", fastOrder, sampleRateHz, &exactlyOneFrame, 20 },
    };

    // A refused build still records its order and variant, leaves no frequencies, and reads the
    // -100 dB floor.
    for (const auto& row : rows)
    {
        const auto model = ReferenceSweep::buildReferenceModel (1, row.order, row.rateHz, *row.sweep, row.points);
        EXPECT_FALSE (model.hasData) << row.what;
        EXPECT_TRUE (model.frequenciesHz.empty()) << row.what;
        EXPECT_EQ (model.order, row.order) << row.what;
        EXPECT_EQ (model.variant, 1) << row.what;
        EXPECT_EQ (model.levelAt (SignalSource::left, 1000.0f), -100.0f) << row.what;
    }

    // A default model has no data and reads the same floor.
    EXPECT_EQ (ReferenceCurveModel().levelAt (SignalSource::stereo, 1000.0f), -100.0f);
}

TEST (ReferenceSweep, PointsSpanTheSweepInEqualLogSteps)
{
    const auto model = ReferenceSweep::buildReferenceModel (0, fastOrder, sampleRateHz, sweepAt48k(), 48);
    ASSERT_TRUE (model.hasData);
    ASSERT_EQ (model.frequenciesHz.size(), 48u);

    EXPECT_FLOAT_EQ (model.frequenciesHz.front(), 20.0f);
    EXPECT_FLOAT_EQ (model.frequenciesHz.back(), 20000.0f);

    // 48 points from 20 Hz to 20000 Hz span a ratio of 1000 in 47 steps, so neighbours differ by
    // 1000^(1/47), about 1.158.
    const auto step = std::pow (1000.0, 1.0 / 47.0);
    for (size_t i = 1; i < model.frequenciesHz.size(); ++i)
        EXPECT_NEAR (model.frequenciesHz[i] / model.frequenciesHz[i - 1], step, 1.0e-5) << i;

    for (const auto& levels : model.levelsDb)
        EXPECT_EQ (levels.size(), 48u);
}

TEST (ReferenceSweep, SourcesOfDualMonoAndLeftOnlySweeps)
{
    const auto dualMono = ReferenceSweep::buildReferenceModel (0, fastOrder, sampleRateHz, sweepAt48k(), 20);
    const auto leftOnly = ReferenceSweep::buildReferenceModel (2, fastOrder, sampleRateHz, sweepAt48k(), 20);
    ASSERT_TRUE (dualMono.hasData && leftOnly.hasData);

    // Dual mono has nothing in side and left-only has nothing in right; each has just that one
    // silent source.
    EXPECT_TRUE (dualMono.silent[(size_t) SignalSource::side]);
    EXPECT_TRUE (leftOnly.silent[(size_t) SignalSource::right]);
    EXPECT_EQ (std::count (dualMono.silent.begin(), dualMono.silent.end(), true), 1);
    EXPECT_EQ (std::count (leftOnly.silent.begin(), leftOnly.silent.end(), true), 1);

    for (size_t i = 0; i < 20; ++i)
    {
        const auto left = levelOf (dualMono, SignalSource::left, i);
        EXPECT_GT (left, -40.0f) << i; // the sweep really passes every point
        EXPECT_LT (left, 0.5f) << i;

        for (auto source : { SignalSource::right, SignalSource::mid, SignalSource::stereo })
            EXPECT_EQ (levelOf (dualMono, source, i), left) << i;
        // A silent source stores the -100 dB floor at every point.
        EXPECT_EQ (levelOf (dualMono, SignalSource::side, i), -100.0f) << i;

        const auto leftAlone = levelOf (leftOnly, SignalSource::left, i);
        EXPECT_EQ (leftAlone, left) << i;
        // Half the amplitude is 20 log10 0.5 = -6.0206 dB, and sqrt(0.5) is -3.0103 dB, matching
        // the variant 2 gains above.
        EXPECT_NEAR (levelOf (leftOnly, SignalSource::mid, i), leftAlone - 6.0206f, 1.0e-4f) << i;
        EXPECT_NEAR (levelOf (leftOnly, SignalSource::side, i), leftAlone - 6.0206f, 1.0e-4f) << i;
        EXPECT_NEAR (levelOf (leftOnly, SignalSource::stereo, i), leftAlone - 3.0103f, 1.0e-4f) << i;
        EXPECT_EQ (levelOf (leftOnly, SignalSource::right, i), -100.0f) << i;
    }

    EXPECT_EQ (dualMono.levelAt (SignalSource::side, 1000.0f), -100.0f);
    EXPECT_EQ (leftOnly.levelAt (SignalSource::right, 1000.0f), -100.0f);
}

TEST (ReferenceSweep, FullScaleSineReadsZeroDecibels)
{
    // A steady tone in place of the sweep checks the window, padding and reference together:
    // every point then sees the same full-scale sine.
    const auto tone = sineOfAmplitudeOne (200000, 0.0213);

    // Each allowed order, with its own frame length, must read the peak-1 sine as 0 dB within a
    // quarter decibel.
    for (int order = ReferenceSweep::minOrder; order <= ReferenceSweep::maxOrder; ++order)
    {
        const auto model = ReferenceSweep::buildReferenceModel (0, order, sampleRateHz, tone, 6);
        ASSERT_TRUE (model.hasData) << order;

        for (auto level : model.levelsDb[(size_t) SignalSource::left])
            EXPECT_NEAR (level, 0.0f, 0.25f) << "order " << order;
    }
}

TEST (ReferenceSweep, FramesNearTheEndsStayInsideTheSweep)
{
    // At 1000 Hz the sweep is 20000 samples long. A tone fills only its first and last frame;
    // the points whose frames would reach past either end must read those frames, the middle
    // ones the silence between.
    constexpr size_t frameLength = 1u << fastOrder;
    std::vector<float> sweep (20000, 0.0f);
    const auto tone = sineOfAmplitudeOne (frameLength, 0.1);
    std::copy (tone.begin(), tone.end(), sweep.begin());
    std::copy (tone.begin(), tone.end(), sweep.end() - (std::ptrdiff_t) frameLength);

    // Point 0 at 20 Hz and point 47 at 20000 Hz would otherwise place frames before the start or
    // past the end of the 20000 samples.
    const auto model = ReferenceSweep::buildReferenceModel (0, fastOrder, 1000.0, sweep, 48);
    ASSERT_TRUE (model.hasData);

    EXPECT_NEAR (levelOf (model, SignalSource::left, 0), 0.0f, 0.25f);
    EXPECT_NEAR (levelOf (model, SignalSource::left, 47), 0.0f, 0.25f);
    // Point 24 falls in the silent middle, so it reads the floor.
    EXPECT_EQ (levelOf (model, SignalSource::left, 24), -100.0f);
}

TEST (ReferenceCurveModel, LevelAtInterpolatesAmplitudeInLogFrequency)
{
    ReferenceCurveModel model;
    model.frequenciesHz = { 20.0f, 200.0f, 2000.0f, 20000.0f };
    // -6.0206 dB is amplitude 0.5 and 0 dB is amplitude 1. The row at the geometric mean of 200
    // and 2000 Hz, halfway in log frequency, expects 20 log10 0.75 = -2.4988 dB, so levels are
    // averaged as amplitudes and not as decibels.
    model.levelsDb[(size_t) SignalSource::left] = { -3.0f, -6.0206f, 0.0f, -12.0f };
    model.levelsDb[(size_t) SignalSource::side] = { -100.0f, -100.0f, -100.0f, -100.0f };
    // One level against four frequencies makes the mid row unusable, so it reads the floor.
    model.levelsDb[(size_t) SignalSource::mid] = { -1.0f };
    model.silent[(size_t) SignalSource::side] = true;
    model.hasData = true;

    struct Row
    {
        SignalSource source;
        float frequencyHz;
        float expectedDb;
    };

    // Frequencies below the first point or above the last take the end level. NaN, silent, missing
    // or out-of-range sources read -100 dB.
    const Row rows[] = {
        { SignalSource::left, 10.0f, -3.0f },
        { SignalSource::left, 20.0f, -3.0f },
        { SignalSource::left, 200.0f, -6.0206f },
        { SignalSource::left, 20000.0f, -12.0f },
        { SignalSource::left, 96000.0f, -12.0f },
        { SignalSource::left, std::sqrt (200.0f * 2000.0f), -2.4988f }, // amplitude (0.5 + 1) / 2
        { SignalSource::left, std::nanf (""), -100.0f },
        { SignalSource::side, 1000.0f, -100.0f },  // silent
        { SignalSource::right, 1000.0f, -100.0f }, // no levels
        { SignalSource::mid, 1000.0f, -100.0f },   // fewer levels than points
        { (SignalSource) 5, 1000.0f, -100.0f },    // no such source
        { (SignalSource) -1, 1000.0f, -100.0f },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (model.levelAt (row.source, row.frequencyHz), row.expectedDb, 1.0e-3f)
            << (int) row.source << " at " << row.frequencyHz;

    model.hasData = false;
    // Clearing hasData sends even a filled row to the floor.
    EXPECT_EQ (model.levelAt (SignalSource::left, 200.0f), -100.0f);
}
