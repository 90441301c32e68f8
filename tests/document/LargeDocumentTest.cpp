#include "document/AnnotationModel.h"
#include "document/StrokeGeometry.h"
#include "document/UuidSet.h"
#include "document/ViewportRange.h"
#include "support/LargeDocuments.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>

// Stored documents are outside input, and may be far larger than any editor makes: each must
// read in time and memory in proportion to its size, whatever ids it chose and however many
// points its strokes hold.
namespace
{
// Only a hang takes this long; a document of these sizes reads in well under a second.
constexpr double hangDeadlineMs = Waiting::hangMs;

// Where a point lands on the largest plot the editor has, at the full view: {x, y} in px.
juce::Point<double> onLargestPlot (juce::Point<float> point)
{
    const auto x = std::log (point.x / ViewportRange::fullMinFreqHz) / std::log (ViewportRange::fullMaxFreqHz / ViewportRange::fullMinFreqHz);
    const auto y = 1.0 - (point.y - ViewportRange::fullMinDb) / (ViewportRange::fullMaxDb - ViewportRange::fullMinDb);
    return { x * SpectrumLimits::largestEditorWidthPx, y * SpectrumLimits::largestEditorHeightPx };
}

// The largest distance, in px of the largest plot, from a point of the wave stroke to the curve
// drawn through the kept points, read straight down from the point (the wave rises through every
// frequency, so one piece of the curve lies above or below each point; the distance straight down
// is never less than the nearest one).
double farthestFromTheWave (const std::vector<juce::Point<float>>& kept, const std::vector<juce::Point<float>>& wave)
{
    double farthest = 0.0;
    size_t piece = 0;

    for (const auto& stored : wave)
    {
        const auto p = onLargestPlot (stored);

        while (piece + 2 < kept.size() && onLargestPlot (kept[piece + 1]).x < p.x)
            ++piece;

        const auto a = onLargestPlot (kept[piece]);
        const auto b = onLargestPlot (kept[piece + 1]);
        const auto t = b.x > a.x ? juce::jlimit (0.0, 1.0, (p.x - a.x) / (b.x - a.x)) : 0.0;
        farthest = juce::jmax (farthest, std::abs (a.y + t * (b.y - a.y) - p.y));
    }

    return farthest;
}
} // namespace

// JUCE's Uuid hash is a polynomial of the id's bytes that a document can collide at will; a hash
// set of such ids took minutes for these, and every undo and redo reads the document again.
TEST (LargeDocument, BandsWhoseIdsShareOneHashAllMatchTheirModifications)
{
    constexpr int bandCount = 50000;
    const auto ids = LargeDocuments::idsSharingOneHash (2 * bandCount);
    UuidSet distinct;

    for (const auto& id : ids)
    {
        ASSERT_EQ (id.hash(), ids.front().hash());
        ASSERT_TRUE (distinct.insert (id));
    }

    // The second half are ids of no band, which their modifications name.
    const std::vector<juce::Uuid> bandIds (ids.begin(), ids.begin() + bandCount);
    const std::vector<juce::Uuid> missingIds (ids.begin() + bandCount, ids.end());
    const auto document = LargeDocuments::bandsAndModifications (bandIds, missingIds);
    AnnotationModel model;

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    model.readFromXml (*document);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, hangDeadlineMs);

    ASSERT_EQ (model.bands.size(), bandCount);
    ASSERT_EQ (model.modifications.size(), bandCount);

    for (int i = 0; i < bandCount; ++i)
    {
        ASSERT_EQ (model.bands[i]->id, bandIds[(size_t) i]);
        ASSERT_EQ (model.modifications[i]->bandId, bandIds[(size_t) i]);
        ASSERT_EQ (model.modifications[i]->delta, (float) i);
    }
}

TEST (UuidSet, TellsNewIdsFromRepeatedOnes)
{
    UuidSet ids;
    const juce::Uuid a, b;

    EXPECT_FALSE (ids.contains (a));
    EXPECT_TRUE (ids.insert (a));
    EXPECT_FALSE (ids.insert (a));
    EXPECT_TRUE (ids.contains (a));
    EXPECT_FALSE (ids.contains (b));
    EXPECT_TRUE (ids.insert (juce::Uuid::null()));
    EXPECT_TRUE (ids.contains (juce::Uuid::null()));
    EXPECT_EQ (ids.size(), 2u);
}

// A stroke stored with more points than any plot can show keeps the bound's worth, as drawn and as
// displayed, on every row of the point-scale table: the display no longer expands it sixteen
// times over, and what is kept draws the same curve within a pixel of the largest plot.
TEST (LargeDocument, AStrokeBeyondTheBoundKeepsThatManyPointsAndItsShape)
{
    constexpr int storedCount = 80000;
    constexpr auto bound = (size_t) StrokeGeometry::maxStrokePoints;
    static_assert (StrokeGeometry::maxStrokePoints == 11 * 1800 + 28 * 1068);

    std::vector<juce::Point<float>> wave;

    for (int i = 0; i < storedCount; ++i)
        wave.push_back (LargeDocuments::wavePoint (i, storedCount));

    const auto document = LargeDocuments::documentOf (LargeDocuments::waveStroke (storedCount, StrokeGeometry::defaultPointScaleRow));

    for (const auto row : { StrokeGeometry::defaultPointScaleRow, 8, StrokeGeometry::bandCentreRow })
    {
        SCOPED_TRACE (StrokeGeometry::pointScaleChoice (row).label);
        document->getChildByName ("Stroke")->setAttribute ("pointScale", row);
        AnnotationModel model;
        model.readFromXml (*document);
        ASSERT_EQ (model.strokes.size(), 1);
        const auto& stroke = *model.strokes[0];

        // The band-centre row keeps its stored display points until it is told the band count;
        // the others resample to the bound.
        EXPECT_LE (stroke.points.size(), bound);
        EXPECT_GT (stroke.points.size(), bound / 2);
        EXPECT_EQ (stroke.caps.size(), stroke.points.size());
        EXPECT_LE (stroke.sourcePoints.size(), bound);
        EXPECT_EQ (stroke.sourcePoints.front(), wave.front());
        EXPECT_EQ (stroke.sourcePoints.back(), wave.back());
        EXPECT_LT (farthestFromTheWave (stroke.points, wave), 1.0);
        EXPECT_LT (farthestFromTheWave (stroke.sourcePoints, wave), 1.0);

        const auto saved = model.writeToXml();
        const auto* written = saved->getChildByName ("Stroke");
        ASSERT_NE (written, nullptr);
        EXPECT_LE (written->getNumChildElements(), 2 * (int) bound);
    }
}

// A snapshot's stroke keeps its frozen curves beside the points it keeps: each kept value is the
// one stored with the same point.
TEST (LargeDocument, ASnapshotStrokeBeyondTheBoundKeepsEachPointsFrozenValues)
{
    constexpr int storedCount = 80000;
    std::vector<float> storedIndices;

    for (int i = 0; i < storedCount; ++i)
        storedIndices.push_back ((float) i); // exact in a float below 2^24

    const auto encoded = juce::MemoryBlock (storedIndices.data(), storedIndices.size() * sizeof (float)).toBase64Encoding();
    auto stroke = LargeDocuments::waveStroke (storedCount, StrokeGeometry::defaultPointScaleRow);
    stroke->setTagName ("S");

    for (const auto* name : { "frozenDrUpper", "frozenDrLower", "frozenLevelEdge" })
        stroke->setAttribute (name, encoded);

    auto snapshot = std::make_unique<juce::XmlElement> ("Snapshot");
    snapshot->addChildElement (stroke.release());
    AnnotationModel model;
    model.readFromXml (*LargeDocuments::documentOf (std::move (snapshot)));
    ASSERT_EQ (model.snapshots.size(), 1);
    ASSERT_EQ (model.snapshots[0]->strokes.size(), 1u);
    const auto& kept = model.snapshots[0]->strokes[0];

    ASSERT_LE (kept.points.size(), (size_t) StrokeGeometry::maxStrokePoints);
    ASSERT_GT (kept.points.size(), (size_t) StrokeGeometry::maxStrokePoints / 2);
    EXPECT_EQ (kept.sourcePoints, kept.points);
    ASSERT_EQ (kept.frozenDrUpper.size(), kept.points.size());
    ASSERT_EQ (kept.frozenDrLower.values(), kept.frozenDrUpper.values());
    ASSERT_EQ (kept.frozenLevelEdge.values(), kept.frozenDrUpper.values());
    EXPECT_EQ (kept.frozenDrUpper.values().front(), 0.0f);
    EXPECT_EQ (kept.frozenDrUpper.values().back(), (float) (storedCount - 1));

    for (size_t k = 0; k < kept.points.size(); ++k)
    {
        const auto index = (int) kept.frozenDrUpper[k];
        ASSERT_TRUE (k == 0 || index > (int) kept.frozenDrUpper[k - 1]);
        ASSERT_EQ (kept.points[k], LargeDocuments::wavePoint (index, storedCount)) << k;
    }
}
