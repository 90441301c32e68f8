#include "document/StrokeGeometry.h"
#include "document/FreehandStroke.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Point = juce::Point<float>;

FreehandStroke makeStroke (const std::vector<Point>& source, int pointScale)
{
    FreehandStroke stroke;
    stroke.sourcePoints = source;
    stroke.pointScale = pointScale;
    return stroke;
}

// count points evenly spread in frequency between 100 Hz and 5 kHz, at levels rising by 1 dB.
std::vector<Point> risingStroke (int count)
{
    std::vector<Point> points;

    for (int i = 0; i < count; ++i)
        points.push_back ({ 100.0f * std::pow (50.0f, (float) i / (float) (count - 1)), -40.0f + (float) i });

    return points;
}

int centresWithin (float lowHz, float highHz, int bandCount)
{
    int count = 0;

    for (int band = 0; band < bandCount; ++band)
    {
        const auto centre = StrokeGeometry::bandCentreHz (band, bandCount);
        count += centre >= lowHz && centre <= highHz ? 1 : 0;
    }

    return count;
}
} // namespace

TEST (SimplifyStroke, KeepsEndsAndPointsBeyondTheTolerance)
{
    const std::vector<Point> two{ { 0.0f, 0.0f }, { 5.0f, 5.0f } };
    EXPECT_EQ (StrokeGeometry::simplifyStroke (two, 2.0f), two);

    std::vector<Point> collinear;

    for (int i = 0; i < 10; ++i)
        collinear.push_back ({ (float) i * 3.0f, (float) i * 1.5f });

    EXPECT_EQ (StrokeGeometry::simplifyStroke (collinear, 2.0f), (std::vector<Point>{ collinear.front(), collinear.back() }));

    // A deviation equal to the tolerance is dropped: only a larger one survives.
    const std::vector<Point> twoOff{ { 0.0f, 0.0f }, { 5.0f, 2.0f }, { 10.0f, 0.0f } };
    EXPECT_EQ (StrokeGeometry::simplifyStroke (twoOff, 2.0f).size(), 2u);

    const std::vector<Point> furtherOff{ { 0.0f, 0.0f }, { 5.0f, 2.5f }, { 10.0f, 0.0f } };
    EXPECT_EQ (StrokeGeometry::simplifyStroke (furtherOff, 2.0f), furtherOff);
}

TEST (SimplifyStroke, MeasuresBeyondTheSegmentEndsToTheNearerEnd)
{
    // The middle point projects past the far end: its distance is the one to that end (3 px).
    const std::vector<Point> points{ { 0.0f, 0.0f }, { 13.0f, 0.0f }, { 10.0f, 0.0f } };
    EXPECT_EQ (StrokeGeometry::simplifyStroke (points, 2.9f).size(), 3u);
    EXPECT_EQ (StrokeGeometry::simplifyStroke (points, 3.0f).size(), 2u);

    // A closed loop (first point = last) measures every point against that one point.
    const std::vector<Point> loop{ { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 10.0f, 10.0f }, { 0.0f, 0.0f } };
    EXPECT_EQ (StrokeGeometry::simplifyStroke (loop, 2.0f).size(), 3u);
}

TEST (SimplifyStroke, NegativeToleranceKeepsEveryPointAndTerminates)
{
    std::vector<Point> collinear;

    for (int i = 0; i < 50; ++i)
        collinear.push_back ({ (float) i, 0.0f });

    EXPECT_EQ (StrokeGeometry::simplifyStroke (collinear, -1.0f), collinear);
}

TEST (StrokeGeometry, DistanceToASegmentIsToTheFootOrTheNearerEnd)
{
    const struct
    {
        const char* what;
        Point p, a, b;
        double distance;
    } cases[] = {
        { "foot inside", { 5, 3 }, { 0, 0 }, { 10, 0 }, 3.0 },
        { "on the segment", { 4, 0 }, { 0, 0 }, { 10, 0 }, 0.0 },
        { "foot on the far end", { 10, 2 }, { 0, 0 }, { 10, 0 }, 2.0 },
        { "past the far end", { 13, 4 }, { 0, 0 }, { 10, 0 }, 5.0 },
        { "before the start", { -3, -4 }, { 0, 0 }, { 10, 0 }, 5.0 },
        { "slanted", { 0, 10 }, { 0, 0 }, { 10, 10 }, std::sqrt (50.0) },
        { "no length", { 3, 4 }, { 1, 1 }, { 1, 1 }, std::sqrt (13.0) },
        { "length squared below single precision", { 3, 4 }, { 0, 0 }, { 1.0e-23f, 0 }, 5.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (StrokeGeometry::distanceToSegment (c.p, c.a, c.b), c.distance, 1.0e-9) << c.what;
}

TEST (StrokeGeometry, NormalisedSpaceAndBandGrid)
{
    EXPECT_FLOAT_EQ (StrokeGeometry::normalisedX (17.0f), 0.0f);
    EXPECT_FLOAT_EQ (StrokeGeometry::normalisedX (24000.0f), 1.0f);
    EXPECT_FLOAT_EQ (StrokeGeometry::normalisedX (5.0f), 0.0f); // clamped
    EXPECT_NEAR (StrokeGeometry::frequencyFromNormalisedX (StrokeGeometry::normalisedX (1000.0f)), 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ (StrokeGeometry::normalisedY (-125.0f), 0.0f);
    EXPECT_FLOAT_EQ (StrokeGeometry::normalisedY (20.0f), 1.0f);
    EXPECT_FLOAT_EQ (StrokeGeometry::levelFromNormalisedY (StrokeGeometry::normalisedY (-150.0f)), -150.0f); // not clamped

    EXPECT_EQ (StrokeGeometry::bandNumber (10.0f, 31), 0);
    EXPECT_EQ (StrokeGeometry::bandNumber (20000.0f, 31), 30);
    EXPECT_EQ (StrokeGeometry::bandNumber (StrokeGeometry::bandCentreHz (17, 31), 31), 17);
    EXPECT_NEAR (StrokeGeometry::bandCentreHz (0, 1), 20.0f * std::sqrt (1000.0f), 0.01f);
    EXPECT_EQ (StrokeGeometry::pointScaleChoice (12).factor, -1.0f);
    EXPECT_EQ (StrokeGeometry::pointScaleChoice (-1).factor, 0.0625f);
}

TEST (StrokeGeometry, EvenlySpreadIndicesFollowTheStrokesLength)
{
    using StrokeGeometry::evenlySpreadIndices;

    // Ninety points on one spot, then a hundred along a line: all the length is on the line, and
    // so is every point kept between the ends, at even steps along it.
    std::vector<Point> points (90, Point{ 100.0f, -40.0f });

    for (int i = 1; i <= 100; ++i)
        points.push_back ({ 100.0f, -40.0f + 0.5f * (float) i });

    const auto kept = evenlySpreadIndices (points, 6);
    ASSERT_EQ (kept.size(), 6u);
    EXPECT_EQ (kept.front(), 0u);
    EXPECT_EQ (kept.back(), 189u);

    for (size_t k = 1; k + 1 < kept.size(); ++k)
        EXPECT_NEAR ((double) kept[k], 89.0 + 20.0 * (double) k, 1.0) << k;

    // Without a length the points are taken at even steps of index; no more than asked for,
    // nothing is dropped.
    EXPECT_EQ (evenlySpreadIndices (std::vector<Point> (100, Point{ 100.0f, -40.0f }), 5), (std::vector<size_t>{ 0, 24, 49, 74, 99 }));
    EXPECT_EQ (evenlySpreadIndices (risingStroke (4), 4), (std::vector<size_t>{ 0, 1, 2, 3 }));
}

TEST (RebuildCurve, ResampledCountFollowsThePointScaleRow)
{
    struct Case
    {
        int sourceCount, row, expectedCount;
    };

    // Counts round to the nearest integer with ties to even, and never fall below two.
    const Case cases[] = {
        { 5, 3, 2 },
        { 7, 3, 4 },
        { 40, 0, 2 },
        { 41, 0, 3 },
        { 6, 5, 12 },
        { 3, 8, 48 },
        { 9, 2, 2 },
        { 10, 2, 2 },
        { 14, 2, 4 },
        // No row displays more than a plot can show, the one-to-one row included.
        { 10000, 8, StrokeGeometry::maxStrokePoints },
        { StrokeGeometry::maxStrokePoints + 1, 4, StrokeGeometry::maxStrokePoints },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sourceCount) + " points on row " + juce::String (c.row));
        auto stroke = makeStroke (risingStroke (c.sourceCount), c.row);
        stroke.rebuildCurve (31);

        ASSERT_EQ (stroke.points.size(), (size_t) c.expectedCount);
        ASSERT_EQ (stroke.caps.size(), stroke.points.size());
        EXPECT_EQ (stroke.points.front(), stroke.sourcePoints.front());
        EXPECT_EQ (stroke.points.back(), stroke.sourcePoints.back());
    }
}

TEST (RebuildCurve, ResamplesEvenlyAlongTheNormalisedStroke)
{
    // Three points on a straight line of the normalised space, the middle one a quarter of the
    // way along: six resampled points lie a fifth of the length apart.
    const auto at = [] (float x, float y) { return Point{ StrokeGeometry::frequencyFromNormalisedX (x), StrokeGeometry::levelFromNormalisedY (y) }; };
    auto stroke = makeStroke ({ at (0.2f, 0.3f), at (0.3f, 0.4f), at (0.6f, 0.7f) }, 5);
    stroke.sourceCaps = { -10.0f, -20.0f }; // the last point's cap is its own level
    const auto lastCap = stroke.sourcePoints[2].y;
    stroke.rebuildCurve (0);

    ASSERT_EQ (stroke.points.size(), 6u);

    for (size_t k = 0; k < stroke.points.size(); ++k)
    {
        SCOPED_TRACE (k);
        const auto x = StrokeGeometry::normalisedX (stroke.points[k].x);
        const auto y = StrokeGeometry::normalisedY (stroke.points[k].y);
        EXPECT_NEAR (x, 0.2f + 0.4f * (float) k / 5.0f, 1.0e-5f);
        EXPECT_NEAR (y - x, 0.1f, 1.0e-5f);
    }

    // Caps are interpolated along the same segments: -10 to -20 on the first, -20 to the last
    // point's level on the second.
    EXPECT_FLOAT_EQ (stroke.caps[0], -10.0f);
    EXPECT_NEAR (stroke.caps[1], -18.0f, 1.0e-3f);
    EXPECT_NEAR (stroke.caps[3], -20.0f + (lastCap + 20.0f) * (0.44f - 0.3f) / 0.3f, 1.0e-3f);
    EXPECT_FLOAT_EQ (stroke.caps[5], lastCap);
}

TEST (RebuildCurve, OneToOneRowCopiesTheSourceAndFillsMissingCaps)
{
    auto stroke = makeStroke (risingStroke (4), 4);
    stroke.sourceCaps = { 3.0f };
    stroke.rebuildCurve (31);

    EXPECT_EQ (stroke.points, stroke.sourcePoints);
    EXPECT_EQ (stroke.caps, (std::vector<float>{ 3.0f, -39.0f, -38.0f, -37.0f }));
}

TEST (RebuildCurve, BandCentreRowNeedsABandCount)
{
    auto stroke = makeStroke (risingStroke (6), StrokeGeometry::bandCentreRow);
    stroke.points = { { 500.0f, -3.0f }, { 600.0f, -4.0f } };
    stroke.caps = { 1.0f, 2.0f };
    stroke.rebuildCurve (0);

    EXPECT_EQ (stroke.points, (std::vector<Point>{ { 500.0f, -3.0f }, { 600.0f, -4.0f } }));
    EXPECT_EQ (stroke.caps, (std::vector<float>{ 1.0f, 2.0f }));
}

TEST (RebuildCurve, BandCentreRowPutsOnePointOnEachCentreInsideTheSpan)
{
    auto stroke = makeStroke (risingStroke (6), StrokeGeometry::bandCentreRow);
    stroke.rebuildCurve (31);

    const auto inside = centresWithin (100.0f, 5000.0f, 31);
    ASSERT_EQ (stroke.points.size(), (size_t) inside + 2); // plus both exact ends
    EXPECT_EQ (stroke.points.front(), stroke.sourcePoints.front());
    EXPECT_EQ (stroke.points.back(), stroke.sourcePoints.back());

    auto firstBand = 0;

    while (StrokeGeometry::bandCentreHz (firstBand, 31) < 100.0f)
        ++firstBand;

    for (int i = 0; i < inside; ++i)
    {
        const auto centre = StrokeGeometry::bandCentreHz (firstBand + i, 31);
        EXPECT_EQ (stroke.points[(size_t) i + 1].x, centre);
        // The source rises 1 dB per step of a fifth of the normalised span: read the level back.
        const auto t = std::log (centre / 100.0f) / std::log (50.0f);
        EXPECT_NEAR (stroke.points[(size_t) i + 1].y, -40.0f + 5.0f * t, 1.0e-3f);
        EXPECT_NEAR (stroke.caps[(size_t) i + 1], stroke.points[(size_t) i + 1].y, 1.0e-3f);
    }
}

TEST (RebuildCurve, BandCentreRowFollowsTheDrawingDirection)
{
    auto source = risingStroke (6);
    std::reverse (source.begin(), source.end());
    auto stroke = makeStroke (source, StrokeGeometry::bandCentreRow);
    stroke.rebuildCurve (31);

    ASSERT_GT (stroke.points.size(), 4u);
    EXPECT_EQ (stroke.points.front(), source.front());
    EXPECT_EQ (stroke.points.back(), source.back());

    for (size_t i = 1; i < stroke.points.size(); ++i)
        EXPECT_LT (stroke.points[i].x, stroke.points[i - 1].x);
}

TEST (RebuildCurve, BandCentreRowTakesAZigzagsFirstCrossing)
{
    // Up from 100 Hz to 1 kHz at -10 dB, back down at -50 dB: each centre once, at -10 dB.
    auto stroke = makeStroke ({ { 100.0f, -10.0f }, { 1000.0f, -10.0f }, { 100.0f, -50.0f } }, StrokeGeometry::bandCentreRow);
    stroke.rebuildCurve (11);

    const auto inside = centresWithin (100.0f, 1000.0f, 11);
    ASSERT_EQ (stroke.points.size(), (size_t) inside + 1); // the start point lies before the first centre; the end does not

    for (size_t i = 1; i < stroke.points.size(); ++i)
        EXPECT_NEAR (stroke.points[i].y, -10.0f, 1.0e-4f);
}

TEST (RebuildCurve, BandCentreAtTheEndFrequencyGivesOnePoint)
{
    const auto endHz = StrokeGeometry::bandCentreHz (20, 31);
    auto stroke = makeStroke ({ { 300.0f, -20.0f }, { endHz, -30.0f } }, StrokeGeometry::bandCentreRow);
    stroke.rebuildCurve (31);

    ASSERT_GE (stroke.points.size(), 2u);
    EXPECT_EQ (stroke.points.back().x, endHz);
    EXPECT_NE (stroke.points[stroke.points.size() - 2].x, endHz);
    EXPECT_EQ (stroke.points.size(), (size_t) centresWithin (300.0f, endHz, 31) + 1);
}

TEST (RebuildCurve, FallsBackToTheSourceWhenNoCurveCanBeBuilt)
{
    // Inside one band of 11, short of its centre: no centre points.
    const auto centre = StrokeGeometry::bandCentreHz (5, 11);
    auto insideOneBand = makeStroke ({ { centre * 1.05f, -10.0f }, { centre * 1.1f, -12.0f }, { centre * 1.15f, -11.0f } },
                                     StrokeGeometry::bandCentreRow);
    insideOneBand.rebuildCurve (11);
    EXPECT_EQ (insideOneBand.points, insideOneBand.sourcePoints);
    EXPECT_EQ (insideOneBand.caps, (std::vector<float>{ -10.0f, -12.0f, -11.0f }));

    // Every source point in one place: no length to resample along.
    auto coincident = makeStroke (std::vector<Point> (8, { 1000.0f, -20.0f }), 2);
    coincident.rebuildCurve (31);
    EXPECT_EQ (coincident.points, coincident.sourcePoints);

    // Fewer than two source points: nothing changes.
    auto single = makeStroke ({ { 1000.0f, -20.0f } }, 5);
    single.points = { { 1.0f, 2.0f }, { 3.0f, 4.0f } };
    single.rebuildCurve (31);
    EXPECT_EQ (single.points.size(), 2u);
}

TEST (RebuildCurve, OutOfRangePointScaleUsesTheNearestRow)
{
    const auto rebuilt = [] (int row) {
        auto stroke = makeStroke (risingStroke (41), row);
        stroke.rebuildCurve (31);
        return stroke.points;
    };

    EXPECT_EQ (rebuilt (12), rebuilt (9));
    EXPECT_EQ (rebuilt (-1), rebuilt (0));
}
