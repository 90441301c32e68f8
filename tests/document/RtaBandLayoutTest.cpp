/*
 * Checks the layout of n analyser bands spaced evenly in log frequency over 20 Hz to 20000 Hz,
 * where the low edge of band j lies at 20 × 1000^(j/n) and its centre at 20 × 1000^((j + 0.5)/n).
 * lowEdgeHz, highEdgeHz, edgeHz and centreHz turn an index into a frequency. position and
 * bandNumber turn a frequency back into a fractional or a whole band index. The tests hold these
 * mappings inverse to each other at every float edge, for every band count the analysis choices
 * offer, and hold out-of-range frequencies and indices at the ends of the span.
 */
#include "document/RtaBandLayout.h"
#include "engine/AnalysisChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace RtaBandLayout;

namespace
{
const auto notANumber = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();

// Returns the largest float below hz, so a lookup can be probed one step under an edge; stepUp
// gives the smallest float above.
float stepDown (float hz)
{
    return std::nextafter (hz, 0.0f);
}

float stepUp (float hz)
{
    return std::nextafter (hz, infinity);
}
} // namespace

TEST (RtaBandLayout, EveryEdgeOpensItsBandInEveryOfferedBandCount)
{
    for (const auto& choice : AnalysisChoices::bandResolutionChoices)
    {
        const auto n = choice.value;
        SCOPED_TRACE (std::to_string (n) + " bands");

        EXPECT_EQ (lowEdgeHz (0, n), 20.0f);
        EXPECT_EQ (highEdgeHz (n - 1, n), 20000.0f);
        EXPECT_EQ (bandNumber (20.0f, n), 0);
        // 20000 Hz is the top end of the last band, not the start of a band n.
        EXPECT_EQ (bandNumber (stepDown (20000.0f), n), n - 1);
        EXPECT_EQ (bandNumber (20000.0f, n), n - 1);

        for (int j = 1; j < n; ++j)
        {
            const auto edge = lowEdgeHz (j, n);
            ASSERT_EQ (highEdgeHz (j - 1, n), edge) << j;
            ASSERT_LT (lowEdgeHz (j - 1, n), edge) << j;
            // The float edge itself opens band j, while the float just below it stays in band j -
            // 1, so no frequency falls between bands or into two.
            ASSERT_EQ (bandNumber (stepDown (edge), n), j - 1) << "below edge " << j << " at " << edge << " Hz";
            ASSERT_EQ (bandNumber (edge, n), j) << "edge " << j << " at " << edge << " Hz";
            ASSERT_EQ (bandNumber (stepUp (edge), n), j) << "above edge " << j << " at " << edge << " Hz";
        }

        // The centre is the geometric mean of the edges and lies inside its band.
        for (int j = 0; j < n; ++j)
        {
            const auto centre = centreHz (j, n);
            ASSERT_EQ (bandNumber (centre, n), j) << j;
            ASSERT_NEAR (centre, std::sqrt ((double) lowEdgeHz (j, n) * highEdgeHz (j, n)), centre * 1.0e-6) << j;
        }
    }
}

TEST (RtaBandLayout, EdgesAndCentresHoldTheirValues)
{
    struct Case
    {
        int bandCount, index;
        float edgeHz, centreHz;
    };

    // Correctly rounded values of 20 x 1000^(j/N) and 20 x 1000^((j + 0.5)/N). Band 6 of 31 ends
    // one float step above 95.1588821 Hz.
    const Case cases[]{
        { 11, 1, 37.4763489f, 51.3004189f },
        { 31, 6, 76.1509171f, 85.1260071f },
        { 31, 7, 95.1588898f, 106.374237f },
        { 31, 30, 16005.0049f, 17891.3418f },
        { 62, 31, 632.455505f, 668.688049f }, // the float edge lies below 632.4555320 Hz: still band 31
        { 124, 1, 21.145771f, 21.743042f },
        { 124, 123, 18916.3105f, 19450.6094f },
    };

    for (const auto& c : cases)
    {
        // Equality is exact: the computed floats must match the correctly rounded values, not
        // merely come near them.
        EXPECT_EQ (lowEdgeHz (c.index, c.bandCount), c.edgeHz) << c.index << " of " << c.bandCount;
        EXPECT_EQ (centreHz (c.index, c.bandCount), c.centreHz) << c.index << " of " << c.bandCount;
    }

    EXPECT_EQ (bandNumber (95.1588821f, 31), 6);
    EXPECT_EQ (bandNumber (95.1588898f, 31), 7);
    EXPECT_EQ (bandNumber (632.455505f, 62), 31);
}

TEST (RtaBandLayout, BandNumberClampsTheFrequencyBeforeTheLogarithm)
{
    struct Case
    {
        float hz;
        int bandCount;
        int expected;
    };

    // At 31 bands, 1000 Hz has position 31 × log 50 / log 1000 ≈ 17.55, so it lands in band 17.
    // The same ratio gives 70.2 for 124 bands and 6.23 for 11.
    const Case cases[]{
        { 1000.0f, 31, 17 },
        { 20.0f, 31, 0 },
        { 19.99f, 31, 0 },
        { 19999.0f, 31, 30 },
        { 20000.0f, 31, 30 },
        { 20000.01f, 31, 30 },
        { 96000.0f, 31, 30 },
        { 10.0f, 31, 0 },
        { 0.0f, 31, 0 },
        { -5.0f, 31, 0 },
        { notANumber, 31, 0 },
        { infinity, 31, 30 },
        { -infinity, 31, 0 },
        { 1000.0f, 124, 70 },
        { 1000.0f, 11, 6 },
        { 1000.0f, 1, 0 },
        { 1000.0f, 0, -1 },
        { 1000.0f, -3, -1 },
    };

    // Anything at or below 20 Hz, including NaN and minus infinity, lands in band 0, and anything
    // at or above 20000 Hz lands in the last band. A band count of zero or less gives -1.
    for (const auto& c : cases)
        EXPECT_EQ (bandNumber (c.hz, c.bandCount), c.expected) << c.hz << " Hz of " << c.bandCount;

    // NaN reads as position 0, and a frequency above the span reads as position n.
    EXPECT_EQ (position (notANumber, 31), 0.0);
    EXPECT_EQ (position (96000.0f, 31), 31.0);
    EXPECT_NEAR (position (1000.0f, 31), 31.0 * std::log (50.0) / std::log (1000.0), 1.0e-12);
}

TEST (RtaBandLayout, EdgeAndBandIndicesOutsideTheLayoutAreHeldAtItsEnds)
{
    // Edge -1 and edge 32 of a 31-band layout are held at 20 Hz and 20000 Hz, and centres of
    // indices past either end repeat the end band's centre.
    EXPECT_EQ (edgeHz (-1, 31), 20.0f);
    EXPECT_EQ (edgeHz (32, 31), 20000.0f);
    EXPECT_EQ (centreHz (-1, 31), centreHz (0, 31));
    EXPECT_EQ (centreHz (31, 31), centreHz (30, 31));

    // Without bands the layout is one band over the whole span.
    EXPECT_EQ (lowEdgeHz (0, 0), 20.0f);
    EXPECT_EQ (highEdgeHz (0, 0), 20000.0f);
    // One band spanning 20 to 20000 Hz has its centre at 20 × sqrt(1000) ≈ 632.46 Hz.
    EXPECT_NEAR (centreHz (0, 0), 20.0f * std::sqrt (1000.0f), 1.0e-3f);
}
