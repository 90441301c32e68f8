#include "display/SpectrumBins.h"
#include "document/StrokeGeometry.h"
#include "engine/AnalysisChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SpectrumBins;

namespace
{
const auto notANumber = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (SpectrumBins, BandEdgesTileTwentyHertzToTwentyKilohertz)
{
    EXPECT_FLOAT_EQ (bandLowEdgeHz (0, 31), 20.0f);
    EXPECT_NEAR (bandHighEdgeHz (30, 31), 20000.0f, 0.01f);
    EXPECT_EQ (bandHighEdgeHz (16, 31), bandLowEdgeHz (17, 31));

    // Every band's centre maps back to that band.
    for (const auto n : { 11, 31, 62, 93, 124 })
        for (int j = 0; j < n; ++j)
            ASSERT_EQ (spectrumBandIndex (std::sqrt (bandLowEdgeHz (j, n) * bandHighEdgeHz (j, n)), n), j) << j << " of " << n;
}

TEST (SpectrumBins, MaxOverBinRange)
{
    // Bin k at k x 48000 / 4800 = 10 k Hz.
    const std::vector<float> values{ -90, -80, -50, -70, -60, -65 };
    constexpr double rate = 48000.0;
    constexpr int fft = 4800;

    struct Case
    {
        float lo, hi;
        float expected;
    };

    const Case cases[]{
        { 0.0f, 50.0f, -50.0f },                    // bins 0..5
        { 10.0f, 20.0f, -50.0f },                   // both edges included
        { 25.0f, 40.0f, -60.0f },                   // bins 3 and 4
        { 11.0f, 19.0f, -80.0f + 30.0f * 0.4457f }, // no bin inside: the centre 14.457 Hz, between bins 1 and 2
        { -30.0f, 5.0f, -90.0f },                   // bin 0
        { 51.0f, 90.0f, -65.0f },                   // beyond the last bin: the last value
        { 60.0f, 1.0e30f, -65.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (maxOverBinRange (values, rate, fft, c.lo, c.hi), c.expected, 0.01f) << c.lo << " to " << c.hi;

    EXPECT_EQ (maxOverBinRange ({}, rate, fft, 10.0f, 20.0f), floorDb);
    EXPECT_EQ (maxOverBinRange (values, rate, 0, 10.0f, 20.0f), floorDb);
    EXPECT_EQ (maxOverBinRange (values, rate, fft, notANumber, notANumber), -90.0f);
    // A sample rate that is not above 0 counts as 44100 Hz: bin k at 9.1875 k Hz.
    EXPECT_EQ (maxOverBinRange (values, 0.0, fft, 18.0f, 19.0f), -50.0f);
}

TEST (SpectrumBins, MaxOverBinRangeTakesTheCentreOfABandWithoutBins)
{
    // Band 1 of 124 at order 12 (bin spacing 2.93 Hz at 48 kHz) spans 21.1 to 22.4 Hz: no bin.
    std::vector<float> values (8193);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = -100.0f + (float) i;

    const auto lo = bandLowEdgeHz (1, 124);
    const auto hi = bandHighEdgeHz (1, 124);
    const auto centreBin = std::sqrt (lo * hi) * 16384.0f / 48000.0f;
    ASSERT_EQ (std::ceil (lo * 16384.0f / 48000.0f), 8.0f);
    ASSERT_EQ (std::floor (hi * 16384.0f / 48000.0f), 7.0f);
    EXPECT_NEAR (maxOverBinRange (values, 48000.0, 16384, lo, hi), -100.0f + centreBin, 1.0e-3f);
}

TEST (SpectrumBins, InterpolateBins)
{
    const std::vector<float> values{ -90, -80, -50 }; // 0, 10 and 20 Hz
    constexpr double rate = 48000.0;
    constexpr int fft = 4800;

    struct Case
    {
        float hz;
        float expected;
    };

    for (const auto c : { Case{ 0.0f, -90.0f }, Case{ 5.0f, -85.0f }, Case{ 10.0f, -80.0f }, Case{ 17.5f, -57.5f }, Case{ 20.0f, -50.0f }, Case{ 500.0f, -50.0f }, Case{ -5.0f, -90.0f }, Case{ notANumber, -90.0f }, Case{ infinity, -50.0f }, Case{ 1.0e30f, -50.0f } })
        EXPECT_FLOAT_EQ (interpolateBins (values, rate, fft, c.hz), c.expected) << c.hz << " Hz";

    EXPECT_EQ (interpolateBins ({ -3.0f }, rate, fft, 0.0f), floorDb);
    EXPECT_EQ (interpolateBins ({}, rate, fft, 0.0f), floorDb);
}

TEST (SpectrumBins, PowerMean)
{
    struct Case
    {
        float a, b;
        float expected;
    };

    for (const auto c : { Case{ -20.0f, -20.0f, -20.0f }, Case{ 0.0f, -100.0f, -3.0103f }, Case{ -100.0f, -100.0f, -100.0f }, Case{ -300.0f, -300.0f, -100.0f }, Case{ 0.0f, -6.0206f, -2.0412f } })
        EXPECT_NEAR (powerMeanDb (c.a, c.b), c.expected, 1.0e-3f) << c.a << ", " << c.b;

    EXPECT_EQ (powerMeanDb (notANumber, notANumber), floorDb);
}

TEST (SpectrumBins, TheViewAndTheStrokesCountEdgeFrequenciesIntoOneBand)
{
    // The view's band index and the band-centre strokes' band number once disagreed for one in six
    // frequencies within a float step of an edge (95.1588821 Hz of 31 bands: 6 against 7).
    for (const auto& choice : AnalysisChoices::bandResolutionChoices)
    {
        const auto n = choice.value;

        for (int j = 1; j < n; ++j)
        {
            const auto edge = bandLowEdgeHz (j, n);

            for (const auto hz : { std::nextafter (edge, 0.0f), edge, std::nextafter (edge, infinity) })
            {
                const auto band = spectrumBandIndex (hz, n);
                ASSERT_EQ (StrokeGeometry::bandNumber (hz, n), band) << hz << " Hz of " << n;
                ASSERT_EQ (spectrumBandIndex (StrokeGeometry::bandCentreHz (band, n), n), band) << hz << " Hz of " << n;
            }
        }
    }
}
