/*
 * Drives AnnotationLayer through AnnotationLayerRig, which sends synthetic mouse and key events to
 * a 600 x 300 px layer over a fresh AnnotationModel and converts hertz and decibels to pixels with
 * the same mapping the layer uses. Each test builds its own rig and first sets the layer's
 * std::function hooks it needs, such as band counts, timeline position, band read-out and note
 * openers, and only then runs a gesture. The tests then read the results back from the model's
 * item arrays, its undo count and the layer's selection. They cover the measure, pencil and select
 * tools, double-click note callbacks, the undo and redo keys, selection notices, when the timer
 * runs, envelope caches and the rebuilding of band-centre strokes.
 */
#include "display/AnnotationLayerTestRig.h"
#include "display/SpectrumBins.h"
#include "document/StrokeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Expected snap target for a click at hz: the geometric mean sqrt(low * high) of the edges of the
// band that holds hz, for the given band count.
float bandCentre (float hz, int bands)
{
    const int band = SpectrumBins::spectrumBandIndex (hz, bands);
    return std::sqrt (SpectrumBins::bandLowEdgeHz (band, bands) * SpectrumBins::bandHighEdgeHz (band, bands));
}

// A new model's first nextColour() is the colour the first item in an empty document gets, so
// tests compare against it instead of a literal colour.
juce::Colour firstNewColour()
{
    AnnotationModel fresh;
    return fresh.nextColour();
}

// Installs onSelectionChanged on the layer and replaces any earlier handler. The lambda captures
// this, so the counter must stay where it was built for as long as the layer can call it.
struct SelectionCounter
{
    explicit SelectionCounter (AnnotationLayer& layer)
    {
        layer.onSelectionChanged = [this] { ++calls; };
    }

    int calls = 0;
};

// A flat band read-out: the same level and envelope at every frequency inside the band grid.
struct FlatReadout
{
    // Matches the signature of bandReadoutAtFrequency. Returning false outside
    // lowestBandHz..highestBandHz tells the layer there is no read-out there, which the envelope
    // test relies on for its point below 20 Hz.
    bool operator() (float hz, float& l, float& amount, float& lo, float& hi) const
    {
        if (hz < SpectrumBins::lowestBandHz || hz > SpectrumBins::highestBandHz)
            return false;

        l = level;
        amount = drAmount;
        lo = drMin;
        hi = drMax;
        return true;
    }

    // With these values a point at y dB with cap c has envelope targets -24 above and -42 below,
    // and a level edge of y + (-30 - c) * 0.5.
    float level = -30.0f, drAmount = 0.5f, drMin = -42.0f, drMax = -24.0f;
};
} // namespace

//==============================================================================
TEST (AnnotationLayer, MeasureClickWithBarsPlacesTheBandCentreStampedAndSelected)
{
    // The measure tool is the default, since no tool is set. Thirty-one visible bands make the
    // click snap to a band centre.
    AnnotationLayerRig rig;
    SelectionCounter selection (rig.layer);
    rig.layer.visibleBandCount = [] { return 31; };
    rig.layer.timelinePosition = [] { return 12.5; };

    // 1000 Hz falls in the band whose centre is 987.59 Hz, so the meter lands there rather than at
    // the clicked frequency.
    rig.click (rig.at (1000.0f, -40.0f));

    ASSERT_EQ (rig.model.measurements.size(), 1);
    const auto* m = rig.model.measurements[0];
    EXPECT_NEAR (m->freq, 987.59f, 0.01f);
    EXPECT_FLOAT_EQ (m->freq, bandCentre (1000.0f, 31));
    EXPECT_EQ (m->colour, firstNewColour());
    EXPECT_DOUBLE_EQ (m->timeline, 12.5);
    // The new meter becomes the selection and raises exactly one notice. It also pushes one undo
    // state.
    EXPECT_EQ (rig.layer.getSelectedMeasurement(), m->id);
    EXPECT_EQ (selection.calls, 1);
    EXPECT_EQ (rig.model.getNumUndoStates(), 1);

    // A second click in the same band makes nothing and selects nothing.
    rig.layer.clearSelection();
    // 1050 Hz lies in the same 31-band band as 1000 Hz and would snap onto the existing meter. The
    // click is blocked, selects nothing and pushes no undo state, as the unchanged count of 1
    // shows.
    rig.click (rig.at (1050.0f, -40.0f));
    EXPECT_EQ (rig.model.measurements.size(), 1);
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());
    EXPECT_EQ (rig.model.getNumUndoStates(), 1);
}

TEST (AnnotationLayer, MeasureClickWithoutHostTimeKeepsMinusOne)
{
    // With no timelinePosition hook the meter keeps -1. With no visibleBandCount it takes the
    // unsnapped frequency under the click's x; y plays no part, so the check reads x at 0 dB.
    AnnotationLayerRig rig;
    rig.click (rig.at (1000.0f, -40.0f));
    ASSERT_EQ (rig.model.measurements.size(), 1);
    EXPECT_DOUBLE_EQ (rig.model.measurements[0]->timeline, -1.0);
    EXPECT_FLOAT_EQ (rig.model.measurements[0]->freq, rig.mapping().frequencyAt (rig.at (1000.0f, 0.0f).x));
}

TEST (AnnotationLayer, MeasureClicksAtThePlotEdgesClampToTheBandGrid)
{
    struct Case
    {
        float x;
        int bands;
        float expectedHz;
    };

    // With bands of 0 no snapping happens and x clamps to 20 Hz or 20 kHz. With 31 bands it clamps
    // to the centre of the first or last band.
    const Case cases[]{
        { (float) AnnotationLayerRig::widthPx + 50.0f, 0, 20000.0f },
        { -20.0f, 0, 20.0f },
        { (float) AnnotationLayerRig::widthPx + 50.0f, 31, bandCentre (20000.0f, 31) },
        { -20.0f, 31, bandCentre (20.0f, 31) },
    };

    for (const auto& c : cases)
    {
        AnnotationLayerRig rig;
        // Captures c by reference; the hook is only called within this iteration, while c is
        // alive.
        rig.layer.visibleBandCount = [&] { return c.bands; };
        rig.click ({ c.x, 100.0f });
        ASSERT_EQ (rig.model.measurements.size(), 1) << c.x << " " << c.bands;
        // The tolerance is relative (1e-5 of the expected value) because the frequencies span
        // three decades.
        EXPECT_NEAR (rig.model.measurements[0]->freq, c.expectedHz, c.expectedHz * 1.0e-5f) << c.x << " " << c.bands;
    }
}

TEST (AnnotationLayer, ExistingMetersBlockWithinTheirToleranceEvenWhenHidden)
{
    struct Case
    {
        float clickHz;
        bool blocked;
    };

    // Without bars the tolerance is 12 % of the clicked frequency.
    const Case cases[]{ { 1100.0f, true }, { 1130.0f, true }, { 1150.0f, false }, { 900.0f, true }, { 880.0f, false } };

    // Worked against the meter at 1000 Hz with 12 % of the clicked frequency: 1130 is 130 Hz off
    // and 12 % of 1130 is 135.6, so it is blocked; 1150 is 150 Hz off against 138, so it is
    // placed; 900 is 100 Hz off against 108, blocked; 880 is 120 Hz off against 105.6, placed.
    for (const auto& c : cases)
    {
        for (bool hidden : { false, true })
        {
            AnnotationLayerRig rig;
            // Added straight to the array, so no undo state is pushed; the hidden case shows that
            // visibility does not lift the block.
            auto* existing = rig.model.measurements.add (new FrequencyMeasurement());
            existing->freq = 1000.0f;
            existing->visible = ! hidden;

            rig.click (rig.at (c.clickHz, -40.0f));
            EXPECT_EQ (rig.model.measurements.size(), c.blocked ? 1 : 2) << c.clickHz << " hidden " << hidden;
        }
    }
}

TEST (AnnotationLayer, AnEmptyLayerMakesNoItemsFromClicksOrDrags)
{
    AnnotationLayerRig rig;
    // A 0 x 0 layer has no plot area, so neither a measure click nor a pencil drag may create an
    // item.
    rig.layer.setSize (0, 0);
    rig.click ({ 0.0f, 0.0f });
    rig.layer.setToolMode (ToolMode::pencil);
    rig.drawStroke ({ { 0.0f, 0.0f }, { 10.0f, 10.0f } });
    EXPECT_EQ (rig.model.measurements.size(), 0);
    EXPECT_EQ (rig.model.strokes.size(), 0);
}

TEST (AnnotationLayer, MeasureAndSelectIgnoreTheSecondPressOfADoubleClick)
{
    AnnotationLayerRig rig;
    rig.layer.setToolMode (ToolMode::measure);
    // A press with a click count of 2 is the second press of a double-click; the measure tool
    // places nothing on it.
    rig.press (rig.at (200.0f, -40.0f), 2);
    rig.release (rig.at (200.0f, -40.0f));
    EXPECT_EQ (rig.model.measurements.size(), 0);

    rig.click (rig.at (200.0f, -40.0f));
    rig.layer.setToolMode (ToolMode::select);
    // The select tool likewise ignores the second press, so the meter placed just before stays
    // unselected.
    rig.press (rig.at (200.0f, -40.0f), 2);
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());
}

//==============================================================================
TEST (AnnotationLayer, PencilRecordsPointsTwoPixelsApartAndFinishesAStampedSelectedStroke)
{
    AnnotationLayerRig rig;
    SelectionCounter selection (rig.layer);
    FlatReadout readout;
    // The flat read-out gives every in-range point the cap -30, which the caps check below expects
    // for all points.
    rig.layer.bandReadoutAtFrequency = readout;
    rig.layer.timelinePosition = [] { return 3.25; };
    rig.layer.setToolMode (ToolMode::pencil);
    rig.layer.setDefaultDrawingMode (3);

    // A half circle drawn in steps of 0.5 px: bent enough that simplification keeps many points.
    std::vector<juce::Point<float>> pixels;
    // Radius 60 px around (300, 150), from (240, 150) over the top at y 90 to (360, 150). The
    // angular step pi/400 gives arcs of about 0.47 px, so the layer must skip most samples to keep
    // its 2 px spacing.
    for (int i = 0; i <= 400; ++i)
    {
        const auto angle = juce::MathConstants<float>::pi * (float) i / 400.0f;
        pixels.push_back ({ 300.0f - 60.0f * std::cos (angle), 150.0f - 60.0f * std::sin (angle) });
    }

    rig.press (pixels.front());
    // The undo state is taken at the press, before any point exists. The count stays 1 at the end,
    // so the release pushes none.
    EXPECT_EQ (rig.model.getNumUndoStates(), 1); // pushed when the stroke begins
    for (size_t i = 1; i < pixels.size(); ++i)
        rig.drag (pixels[i]);
    // Nothing enters the document while dragging; the stroke is added only on release.
    EXPECT_EQ (rig.model.strokes.size(), 0);
    rig.release (pixels.back());

    ASSERT_EQ (rig.model.strokes.size(), 1);
    const auto& stroke = *rig.model.strokes[0];
    const auto map = rig.mapping();
    ASSERT_GT (stroke.points.size(), 4u);
    // A freshly drawn stroke's display points and source points are the same.
    EXPECT_EQ (stroke.points, stroke.sourcePoints);

    for (size_t i = 1; i < stroke.points.size(); ++i)
    {
        const juce::Point<float> a (map.xOf (stroke.points[i - 1].x), map.yOf (stroke.points[i - 1].y));
        const juce::Point<float> b (map.xOf (stroke.points[i].x), map.yOf (stroke.points[i].y));
        // Points are stored in hertz and decibels, so the spacing is checked after mapping back to
        // pixels. The 1e-3 slack absorbs the float round trip.
        EXPECT_GE (a.getDistanceFrom (b), 2.0f - 1.0e-3f);
    }

    EXPECT_NEAR (map.xOf (stroke.points.front().x), pixels.front().x, 1.0e-2f);
    EXPECT_NEAR (map.yOf (stroke.points.back().y), pixels.back().y, 1.0e-2f);
    EXPECT_EQ (stroke.drawingMode, 3);
    // Each point's cap is the read-out level at its frequency, which is -30 everywhere for the
    // flat read-out.
    EXPECT_EQ (stroke.caps, std::vector<float> (stroke.points.size(), readout.level));
    EXPECT_EQ (stroke.sourceCaps, stroke.caps);
    EXPECT_DOUBLE_EQ (stroke.timeline, 3.25);
    EXPECT_EQ (stroke.colour, firstNewColour());
    EXPECT_EQ (rig.layer.getSelectedStroke(), stroke.id);
    EXPECT_EQ (selection.calls, 1);
    EXPECT_EQ (rig.model.getNumUndoStates(), 1);
}

TEST (AnnotationLayer, PencilWithoutReadoutCapsAtOwnLevelsAndClampsPointsOutsideThePlot)
{
    // No read-out hook is set, so caps fall back to the points' own levels.
    AnnotationLayerRig rig;
    rig.layer.setToolMode (ToolMode::pencil);
    rig.drawStroke ({ { -500.0f, -900.0f }, { 300.0f, 150.0f }, { 2000.0f, 5000.0f } });

    ASSERT_EQ (rig.model.strokes.size(), 1);
    const auto& stroke = *rig.model.strokes[0];
    ASSERT_EQ (stroke.points.size(), 3u);
    // Pixels outside the plot clamp to the range's corners. For the default ViewportRange these
    // come out as 17 Hz and 20 dB at the top left, and 24000 Hz and -148 dB at the bottom right.
    EXPECT_EQ (stroke.points.front(), juce::Point<float> (17.0f, 20.0f));
    EXPECT_EQ (stroke.points.back(), juce::Point<float> (24000.0f, -148.0f));
    EXPECT_DOUBLE_EQ (stroke.timeline, -1.0);

    for (size_t i = 0; i < stroke.points.size(); ++i)
        EXPECT_FLOAT_EQ (stroke.caps[i], stroke.points[i].y);
}

TEST (AnnotationLayer, PencilPressesThatMakeNoStrokeKeepTheirUndoState)
{
    struct Case
    {
        const char* name;
        std::function<void (AnnotationLayerRig&)> gesture;
    };

    // Each gesture starts a stroke with a press, which pushes an undo state, and then ends without
    // adding one. The count stays 1, so that state is kept rather than popped.
    const Case cases[]{
        { "click without movement", [] (AnnotationLayerRig& r) { r.click ({ 100.0f, 100.0f }); } },
        { "movement under 2 px", [] (AnnotationLayerRig& r) {
             r.press ({ 100.0f, 100.0f });
             r.drag ({ 101.0f, 101.0f });
             r.release ({ 101.0f, 101.0f });
         } },
        { "right click cancels", [] (AnnotationLayerRig& r) {
             r.press ({ 100.0f, 100.0f });
             r.drag ({ 150.0f, 120.0f });
             // A right-button press during a stroke cancels it at once, before any release
             // arrives.
             r.press ({ 150.0f, 120.0f }, 1, true);
             EXPECT_FALSE (r.layer.isStrokeInProgress());
             r.release ({ 150.0f, 120.0f });
         } },
    };

    for (const auto& c : cases)
    {
        AnnotationLayerRig rig;
        rig.layer.setToolMode (ToolMode::pencil);
        c.gesture (rig);
        EXPECT_EQ (rig.model.strokes.size(), 0) << c.name;
        EXPECT_EQ (rig.model.getNumUndoStates(), 1) << c.name;
        EXPECT_FALSE (rig.layer.isStrokeInProgress()) << c.name;
    }
}

TEST (AnnotationLayer, EveryPressTellsTheEditorFirstWhateverTheButtonAndTool)
{
    AnnotationLayerRig rig;
    int presses = 0;
    // Starts at 99 so that reading 0 proves the hook ran while the document was still empty.
    size_t metersAtPress = 99;
    rig.layer.onMouseDown = [&] {
        ++presses;
        metersAtPress = (size_t) rig.model.measurements.size();
    };

    // Four presses follow: a left click with the measure tool, a right press, a double-click press
    // with the select tool, and a right press with the pencil. Each one must call onMouseDown,
    // whatever the tool or button.
    rig.click ({ 100.0f, 100.0f });
    EXPECT_EQ (metersAtPress, 0u); // told before the meter was placed
    rig.press ({ 100.0f, 100.0f }, 1, true);
    rig.layer.setToolMode (ToolMode::select);
    rig.press ({ 100.0f, 100.0f }, 2);
    rig.layer.setToolMode (ToolMode::pencil);
    rig.press ({ 100.0f, 100.0f }, 1, true);
    EXPECT_EQ (presses, 4);
}

TEST (AnnotationLayer, PencilStartsAStrokeOnTheSecondPressOfADoubleClick)
{
    AnnotationLayerRig rig;
    rig.layer.setToolMode (ToolMode::pencil);
    // Unlike measure and select, the pencil starts a stroke on a press with a click count of 2.
    rig.press ({ 100.0f, 100.0f }, 2);
    EXPECT_TRUE (rig.layer.isStrokeInProgress());
}

//==============================================================================
TEST (AnnotationLayer, SelectToolPicksMeterThenStrokeElseClears)
{
    // The meter at 5000 Hz is hit by horizontal distance: the click is 7.5 px right of it at a
    // level far from any stroke. The stroke is a level line at -30 dB from 100 to 1000 Hz.
    AnnotationLayerRig rig;
    SelectionCounter selection (rig.layer);
    auto* meter = rig.model.measurements.add (new FrequencyMeasurement());
    meter->freq = 5000.0f;
    auto& stroke = rig.addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -30.0f } });
    rig.layer.setToolMode (ToolMode::select);

    rig.click (rig.at (5000.0f, -80.0f) + juce::Point<float> (7.5f, 0.0f));
    EXPECT_EQ (rig.layer.getSelectedMeasurement(), meter->id);

    // 6 px below the line still hits the stroke and replaces the meter selection; 7 px away clears
    // it. Three changes give three notices.
    rig.click (rig.at (300.0f, -30.0f) + juce::Point<float> (0.0f, 6.0f));
    EXPECT_EQ (rig.layer.getSelectedStroke(), stroke.id);
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());

    rig.click (rig.at (300.0f, -30.0f) + juce::Point<float> (0.0f, 7.0f));
    EXPECT_TRUE (rig.layer.getSelectedStroke().isNull());
    EXPECT_EQ (selection.calls, 3);

    // Clicking the stroke's end beyond its last point measures to that end.
    rig.click (rig.at (1000.0f, -30.0f) + juce::Point<float> (4.0f, 4.0f));
    // (4, 4) past the last point is about 5.66 px from that end, inside the 6 px reach.
    EXPECT_EQ (rig.layer.getSelectedStroke(), stroke.id);

    // With the layers hidden, every click clears.
    rig.model.layersVisible = false;
    // layersVisible false makes the select tool hit nothing, even the meter it picked before.
    rig.click (rig.at (5000.0f, -80.0f));
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());
    EXPECT_TRUE (rig.layer.getSelectedStroke().isNull());
}

TEST (AnnotationLayer, DoubleClicksRequestTheNoteOfTheFirstHit)
{
    // The snapshot's FFT trace lies flat at -70 dB over 16385 bins, well clear of the stroke at
    // -30 dB and so a distinct target.
    AnnotationLayerRig rig;
    auto* meter = rig.model.measurements.add (new FrequencyMeasurement());
    meter->freq = 5000.0f;
    auto& stroke = rig.addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -30.0f } });
    auto* snapshot = rig.model.snapshots.add (new AnnotationSnapshot());
    snapshot->fftMagnitudes = std::vector<float> (16385, -70.0f);

    juce::String opened;
    juce::Point<int> openedAt;
    rig.layer.onOpenMeasurementNote = [&] (FrequencyMeasurement* m, juce::Point<int> p) { opened = "meter"; openedAt = p; EXPECT_EQ (m, meter); };
    rig.layer.onOpenStrokeNote = [&] (FreehandStroke* s, juce::Point<int> p) { opened = "stroke"; openedAt = p; EXPECT_EQ (s, &stroke); };
    rig.layer.onOpenSnapshotNote = [&] (AnnotationSnapshot* s, juce::Point<int> p) { opened = "snapshot"; openedAt = p; EXPECT_EQ (s, snapshot); };
    rig.layer.setToolMode (ToolMode::select);

    const auto onTrace = rig.at (300.0f, -70.0f) + juce::Point<float> (0.6f, 0.7f);
    rig.doubleClick (onTrace);
    EXPECT_EQ (opened, "snapshot");
    // The note position is the double-click point cast to int, which truncates each coordinate.
    EXPECT_EQ (openedAt, juce::Point<int> ((int) onTrace.x, (int) onTrace.y));
    EXPECT_EQ (rig.layer.getSelectedSnapshot(), snapshot->id);

    // Selecting the stroke by double-click also clears the snapshot selection.
    rig.doubleClick (rig.at (300.0f, -30.0f));
    EXPECT_EQ (opened, "stroke");
    EXPECT_EQ (rig.layer.getSelectedStroke(), stroke.id);
    EXPECT_TRUE (rig.layer.getSelectedSnapshot().isNull());

    rig.doubleClick (rig.at (5000.0f, -10.0f));
    EXPECT_EQ (opened, "meter");
    EXPECT_EQ (rig.layer.getSelectedMeasurement(), meter->id);

    // The pencil opens no meter note; hidden layers leave only snapshots to reach.
    opened.clear();
    // The event is sent straight to mouseDoubleClick with the pencil active; no meter note opens.
    rig.layer.setToolMode (ToolMode::pencil);
    rig.layer.mouseDoubleClick (rig.event (rig.at (5000.0f, -10.0f), 2));
    EXPECT_TRUE (opened.isEmpty());

    rig.layer.setToolMode (ToolMode::select);
    rig.model.layersVisible = false;
    // With layers hidden, clicks on the stroke and the meter open nothing, yet the snapshot trace
    // is still reachable.
    rig.layer.mouseDoubleClick (rig.event (rig.at (300.0f, -30.0f), 2));
    rig.layer.mouseDoubleClick (rig.event (rig.at (5000.0f, -10.0f), 2));
    EXPECT_TRUE (opened.isEmpty());
    rig.layer.mouseDoubleClick (rig.event (onTrace, 2));
    EXPECT_EQ (opened, "snapshot");
}

TEST (AnnotationLayer, SnapshotBarsHitWithinTheirEnvelopeAndNeverReadPastShortArrays)
{
    AnnotationLayerRig rig;
    auto* snapshot = rig.model.snapshots.add (new AnnotationSnapshot());
    // The FFT layer is hidden, so only the 31 bars can be hit. Each bar spans -50 to -20 dB.
    snapshot->bandCount = 31;
    snapshot->bandMagnitudes = std::vector<float> (31, -20.0f);
    snapshot->bandDrMin = std::vector<float> (31, -50.0f);
    snapshot->fftLayerVisible = false;
    int opened = 0;
    rig.layer.onOpenSnapshotNote = [&] (AnnotationSnapshot*, juce::Point<int>) { ++opened; };

    const auto centre = [] (int band) { return std::sqrt (SpectrumBins::bandLowEdgeHz (band, 31) * SpectrumBins::bandHighEdgeHz (band, 31)); };
    const auto doubleClickAt = [&] (float hz, float db, float dy = 0.0f) {
        opened = 0;
        rig.layer.mouseDoubleClick (rig.event (rig.at (hz, db) + juce::Point<float> (0.0f, dy), 2));
        return opened == 1;
    };

    // A bar is hit anywhere inside its envelope and up to 8 px beyond its top or bottom, but not 9
    // px.
    EXPECT_TRUE (doubleClickAt (centre (10), -35.0f));
    EXPECT_TRUE (doubleClickAt (centre (10), -20.0f, -8.0f));
    EXPECT_FALSE (doubleClickAt (centre (10), -20.0f, -9.0f));
    EXPECT_TRUE (doubleClickAt (centre (10), -50.0f, 8.0f));
    EXPECT_FALSE (doubleClickAt (centre (10), -50.0f, 9.0f));

    // Arrays shorter than the band count: bands without a value are never hit.
    snapshot->bandMagnitudes = std::vector<float> (snapshot->bandMagnitudes.begin(), snapshot->bandMagnitudes.begin() + 5);
    // Five magnitudes and three lower bounds remain: band 10 has neither, band 4 has a top only
    // and band 1 has both.
    snapshot->bandDrMin = std::vector<float> (snapshot->bandDrMin.begin(), snapshot->bandDrMin.begin() + 3);
    EXPECT_FALSE (doubleClickAt (centre (10), -35.0f));
    EXPECT_FALSE (doubleClickAt (centre (4), -35.0f)); // no lower envelope: only near the top
    EXPECT_TRUE (doubleClickAt (centre (4), -20.0f, 5.0f));
    EXPECT_FALSE (doubleClickAt (centre (1), -35.0f));
    EXPECT_TRUE (doubleClickAt (centre (1), -20.0f, -6.0f));

    // A band count beyond the arrays and a stored sample rate of 0 with a one-bin trace.
    snapshot->bandCount = 1000000;
    snapshot->fftLayerVisible = true;
    snapshot->sampleRate = 0.0;
    // A single bin at a stored sample rate of 0 exercises the degenerate bin width.
    snapshot->fftMagnitudes = std::vector<float> (1, -60.0f);
    EXPECT_TRUE (doubleClickAt (50.0f, -60.0f)); // a pixel column narrower than a bin
    EXPECT_FALSE (doubleClickAt (50.0f, -90.0f));
    EXPECT_FALSE (doubleClickAt (5000.0f, -60.0f)); // columns wider than a bin find none stored

    // With both the RTA and FFT layers off, the snapshot offers nothing to hit.
    snapshot->rtaLayerVisible = false;
    snapshot->fftLayerVisible = false;
    EXPECT_FALSE (doubleClickAt (centre (1), -35.0f));
}

TEST (AnnotationLayer, SnapshotTraceWithBinsBeyondEveryIntHoldsItsEnds)
{
    AnnotationLayerRig rig;
    auto* snapshot = rig.model.snapshots.add (new AnnotationSnapshot());
    // Four bins falling from -20 to -60 dB. The last, -60, is the level the trace holds past its
    // end.
    snapshot->fftMagnitudes = { -20.0f, -30.0f, -40.0f, -60.0f };
    int opened = 0;
    rig.layer.onOpenSnapshotNote = [&] (AnnotationSnapshot*, juce::Point<int>) { ++opened; };
    const auto doubleClickAt = [&] (juce::Point<float> p) {
        opened = 0;
        rig.layer.mouseDoubleClick (rig.event (p, 2));
        return opened == 1;
    };

    // So small a stored rate that the bins per hertz overflow: every column lies past the last bin.
    snapshot->sampleRate = 1.0e-320;
    // 1.0e-320 is a subnormal double, so dividing by it overflows and every column maps past bin 3
    // to -60 dB.
    EXPECT_TRUE (doubleClickAt (rig.at (1000.0f, -60.0f)));
    EXPECT_FALSE (doubleClickAt (rig.at (1000.0f, -30.0f)));

    // Finite, but far beyond any int: the columns cover no stored bin and the trace lies at the floor.
    snapshot->sampleRate = 1.0e-30;
    // The bottom pixel row is the plot floor, where the trace lies when no stored bin is covered.
    EXPECT_TRUE (doubleClickAt ({ rig.at (1000.0f, 0.0f).x, (float) AnnotationLayerRig::heightPx - 1.0f }));
    EXPECT_FALSE (doubleClickAt (rig.at (1000.0f, -60.0f)));
}

//==============================================================================
TEST (AnnotationLayer, UndoAndRedoKeysAreAlwaysConsumedAndClearAVanishedSelection)
{
    AnnotationLayerRig rig;
    SelectionCounter selection (rig.layer);
    // Ctrl+Z is undo and Ctrl+Shift+Z is redo. Both are consumed even with nothing to undo, while
    // Shift+Z and Ctrl+Y pass through.
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (rig.layer.keyPressed (undoKey));
    EXPECT_TRUE (rig.layer.keyPressed (redoKey));
    EXPECT_FALSE (rig.layer.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (rig.layer.keyPressed (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    // Key handling with nothing selected raises no selection notice.
    EXPECT_EQ (selection.calls, 0);

    rig.click (rig.at (1000.0f, -40.0f));
    ASSERT_FALSE (rig.layer.getSelectedMeasurement().isNull());
    // Undo removes the just-placed meter. Its selection is dropped with a second notice, since the
    // selected id no longer exists.
    EXPECT_TRUE (rig.layer.keyPressed (undoKey));
    EXPECT_EQ (rig.model.measurements.size(), 0);
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());
    EXPECT_EQ (selection.calls, 2);

    // Redo restores the meter; the selection is not checked here.
    EXPECT_TRUE (rig.layer.keyPressed (redoKey));
    EXPECT_EQ (rig.model.measurements.size(), 1);
}

// A gesture stores one undo state at its start; the keys pressed while it holds the mouse take no
// step, or the rest of the gesture would land in the step before it.
TEST (AnnotationLayer, UndoAndRedoKeysTakeNoStepDuringAGesture)
{
    AnnotationLayerRig rig;
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    rig.click (rig.at (1000.0f, -40.0f)); // an earlier edit: a measurement
    ASSERT_EQ (rig.model.measurements.size(), 1);

    // A stroke being drawn.
    rig.layer.setToolMode (ToolMode::pencil);
    // The press pushes the stroke's undo state, then the keys arrive mid-drag. They must report
    // themselves consumed without undoing the meter or redoing.
    rig.press (rig.at (100.0f, -30.0f));
    rig.drag (rig.at (300.0f, -35.0f));
    EXPECT_TRUE (rig.layer.keyPressed (undoKey));
    EXPECT_TRUE (rig.layer.keyPressed (redoKey));
    rig.drag (rig.at (900.0f, -30.0f));
    rig.release (rig.at (900.0f, -30.0f));
    ASSERT_EQ (rig.model.strokes.size(), 1);
    ASSERT_EQ (rig.model.measurements.size(), 1);

    // Any other gesture that holds a mouse button: a bubble's drag, a wheel's turn.
    const auto held = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (rig.layer.keyPressed (undoKey));
    juce::ModifierKeys::currentModifiers = held;
    EXPECT_EQ (rig.model.strokes.size(), 1);

    // Undo then takes back the stroke alone, and the measurement after it.
    rig.layer.keyPressed (undoKey);
    // The stroke's state was pushed once, at its press, so one undo takes away only the stroke and
    // a second takes the meter.
    EXPECT_EQ (rig.model.strokes.size(), 0);
    EXPECT_EQ (rig.model.measurements.size(), 1);
    rig.layer.keyPressed (undoKey);
    EXPECT_EQ (rig.model.measurements.size(), 0);
}

TEST (AnnotationLayer, AStateLoadDropsASelectedItemThatIsGoneAndKeepsOneThatStays)
{
    // writeToXml keeps the stroke's id, so reloading the same state leaves it selected with no
    // notice.
    AnnotationLayerRig rig;
    auto& stroke = rig.addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -30.0f } });
    rig.layer.selectStroke (stroke.id);

    const auto stored = rig.model.writeToXml(); // holds the stroke with its identity
    rig.model.loadStoredState (*stored);
    EXPECT_EQ (rig.layer.getSelectedStroke(), stroke.id);

    rig.model.strokes.clear();
    const auto empty = rig.model.writeToXml();
    // Installed only now, so just the second load's clearing is counted.
    SelectionCounter selection (rig.layer);
    rig.model.loadStoredState (*empty);
    EXPECT_TRUE (rig.layer.getSelectedStroke().isNull());
    EXPECT_EQ (selection.calls, 1);
}

TEST (AnnotationLayer, ToolChangeClearsTheSelectionAndTellsOnlyWhenSomethingWasSelected)
{
    AnnotationLayerRig rig;
    SelectionCounter selection (rig.layer);
    rig.layer.setToolMode (ToolMode::pencil);
    EXPECT_EQ (selection.calls, 0);

    // juce::Uuid() makes a new random id that matches no item. Selecting it still changes the
    // selection and raises one notice.
    rig.layer.selectMeasurement (juce::Uuid());
    rig.layer.selectMeasurement (rig.layer.getSelectedMeasurement()); // same again: no notice
    EXPECT_EQ (selection.calls, 1);
    // Changing tool clears a non-null selection and tells once; choosing the same tool again
    // raises nothing.
    rig.layer.setToolMode (ToolMode::select);
    EXPECT_EQ (selection.calls, 2);
    EXPECT_TRUE (rig.layer.getSelectedMeasurement().isNull());
    rig.layer.setToolMode (ToolMode::select);
    EXPECT_EQ (selection.calls, 2);
}

TEST (AnnotationLayer, TimerRunsOnlyWhileAStrokeIsVisibleOrTheMeasureToolHovers)
{
    AnnotationLayerRig rig;
    // Starts in the measure tool, so hovering runs the timer and leaving the component stops it.
    EXPECT_FALSE (rig.layer.isTimerRunning());

    rig.move ({ 100.0f, 100.0f });
    EXPECT_TRUE (rig.layer.isTimerRunning());
    rig.layer.mouseExit (rig.event ({ 700.0f, 100.0f }, 0));
    EXPECT_FALSE (rig.layer.isTimerRunning());

    rig.layer.setToolMode (ToolMode::pencil);
    rig.move ({ 100.0f, 100.0f });
    // A pencil hover alone does not start it.
    EXPECT_FALSE (rig.layer.isTimerRunning());

    auto& stroke = rig.addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -30.0f } });
    // The layer learns of added or hidden strokes through the model's listener notice, not by
    // polling.
    rig.model.notifyListeners();
    EXPECT_TRUE (rig.layer.isTimerRunning());
    stroke.visible = false;
    rig.model.notifyListeners();
    EXPECT_FALSE (rig.layer.isTimerRunning());

    rig.layer.setToolMode (ToolMode::measure);
    rig.move ({ 100.0f, 100.0f });
    EXPECT_TRUE (rig.layer.isTimerRunning());
    // Switching away from measure drops the hover, and with no visible stroke the timer stops.
    rig.layer.setToolMode (ToolMode::select); // the change drops the hover
    EXPECT_FALSE (rig.layer.isTimerRunning());

    // A layer built over a document that holds strokes already, as an editor opened on a saved
    // project, hears of them from no notice.
    const AnnotationLayer overHidden (rig.model, rig.range);
    EXPECT_FALSE (overHidden.isTimerRunning());
    stroke.visible = true;
    const AnnotationLayer overShown (rig.model, rig.range);
    EXPECT_TRUE (overShown.isTimerRunning());
}

// Each way a visible stroke comes back into the document starts the timer, whatever the pointer.
TEST (AnnotationLayer, TimerStartsWhenALoadAnUndoARedoOrAnEyeBringsBackAVisibleStroke)
{
    // Each case's takeAway must leave the timer stopped and its bringBack must restore one visible
    // stroke and restart it.
    const auto notify = [] (AnnotationLayerRig& rig) { rig.model.notifyListeners(); };
    const auto hide = [&] (AnnotationLayerRig& rig) {
        rig.model.strokes[0]->visible = false;
        notify (rig);
    };

    struct Case
    {
        const char* name;
        std::function<void (AnnotationLayerRig&)> takeAway, bringBack;
    };

    // Shared by reference between the load case's two lambdas: the first fills it, the second
    // reads it.
    std::unique_ptr<juce::XmlElement> stored;
    const Case cases[] = {
        { "a load", [&] (AnnotationLayerRig& rig) {
             stored = rig.model.writeToXml();
             rig.model.strokes.clear();
             notify (rig); }, [&] (AnnotationLayerRig& rig) { rig.model.loadStoredState (*stored); } },
        { "an undo", [&] (AnnotationLayerRig& rig) {
             // Pushes a state holding the visible stroke, then hides it, so undo brings the
             // visible one back.
             rig.model.pushUndoState();
             hide (rig); }, [] (AnnotationLayerRig& rig) { rig.model.undo(); } },
        { "a redo", [&] (AnnotationLayerRig& rig) {
             // Ends with the hidden state current and the visible one waiting as the redo.
             hide (rig);
             rig.model.pushUndoState();
             rig.model.strokes[0]->visible = true;
             notify (rig);
             rig.model.undo(); }, [] (AnnotationLayerRig& rig) { rig.model.redo(); } },
        { "the stroke's eye", hide, [&] (AnnotationLayerRig& rig) {
             rig.model.strokes[0]->visible = true;
             notify (rig);
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AnnotationLayerRig rig;
        // The pencil makes hovering irrelevant, so only the stroke can be keeping the timer
        // running.
        rig.layer.setToolMode (ToolMode::pencil); // no hover keeps it running
        rig.addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -30.0f } });
        notify (rig);

        c.takeAway (rig);
        ASSERT_FALSE (rig.layer.isTimerRunning());
        c.bringBack (rig);
        ASSERT_EQ (rig.model.strokes.size(), 1);
        EXPECT_TRUE (rig.model.strokes[0]->visible);
        EXPECT_TRUE (rig.layer.isTimerRunning());
    }
}

//==============================================================================
TEST (AnnotationLayer, EnvelopesMoveEighteenPercentPerTickTowardTheBandReadout)
{
    AnnotationLayerRig rig;
    FlatReadout readout;
    rig.layer.bandReadoutAtFrequency = readout;
    // The first point at 10 Hz lies below the read-out range. Each curve starts at its point's own
    // level.
    auto& stroke = rig.addStroke ({ { 10.0f, -60.0f }, { 200.0f, -40.0f }, { 2000.0f, -20.0f } });
    stroke.caps = { -30.0f, -36.0f }; // the third point has no cap and uses its own level

    // Each sample closes 18 % of the gap to the target, so after n samples 0.82^n of it remains.
    // For example, upper[1] after one step is -24 - 16 * 0.82 = -37.12.
    for (int n = 1; n <= 12; ++n)
    {
        rig.layer.sampleStrokeEnvelopes();
        const auto* cache = rig.layer.findEnvelopeCache (stroke.id);
        ASSERT_NE (cache, nullptr);
        const auto remaining = (float) std::pow (0.82, n);

        // Below 20 Hz there is no read-out: all three curves sit on the stroke.
        EXPECT_EQ (cache->upper[0], -60.0f);
        EXPECT_EQ (cache->lower[0], -60.0f);
        EXPECT_EQ (cache->levelEdge[0], -60.0f);

        // Point 1: level edge target -40 + (-30 + 36) * 0.5 = -37. Point 2 uses its own -20 as
        // cap, so -20 + (-30 + 20) * 0.5 = -25, and its upper target is raised from -24 to -20.
        const auto expect = [&] (float value, float start, float target) { EXPECT_NEAR (value, target - (target - start) * remaining, 1.0e-3f) << n; };
        expect (cache->upper[1], -40.0f, -24.0f);
        expect (cache->lower[1], -40.0f, -42.0f);
        expect (cache->levelEdge[1], -40.0f, -40.0f + (-30.0f + 36.0f) * 0.5f);
        expect (cache->upper[2], -20.0f, -20.0f); // widened to include the stroke
        expect (cache->lower[2], -20.0f, -42.0f);
        expect (cache->levelEdge[2], -20.0f, -20.0f + (-30.0f + 20.0f) * 0.5f);
    }

    // Freezing copies the curves; a copy of a stroke without a cache stays as it is.
    auto copy = stroke;
    // The copy shares the stroke's id, so freezing finds its cache; the stranger has none and
    // stays unfrozen.
    rig.layer.freezeStrokeEnvelopes (copy);
    EXPECT_EQ (copy.frozenDrUpper.values(), rig.layer.findEnvelopeCache (stroke.id)->upper);
    EXPECT_EQ (copy.frozenLevelEdge.values(), rig.layer.findEnvelopeCache (stroke.id)->levelEdge);
    FreehandStroke stranger;
    rig.layer.freezeStrokeEnvelopes (stranger);
    EXPECT_TRUE (stranger.frozenDrUpper.empty());

    // Resized in place to the display points; dropped once the stroke leaves the document.
    stroke.points.push_back ({ 4000.0f, -10.0f });
    // The cache follows the current display point count, growing to 4 and shrinking to 2 on the
    // next sample.
    rig.layer.sampleStrokeEnvelopes();
    EXPECT_EQ (rig.layer.findEnvelopeCache (stroke.id)->levelEdge.size(), 4u);
    stroke.points.resize (2);
    rig.layer.sampleStrokeEnvelopes();
    EXPECT_EQ (rig.layer.findEnvelopeCache (stroke.id)->upper.size(), 2u);

    // A timer tick takes the same step.
    const auto before = rig.layer.findEnvelopeCache (stroke.id)->upper[1];
    // One timer tick equals one sample step: before + (-24 - before) * 0.18.
    rig.layer.timerCallback();
    EXPECT_NEAR (rig.layer.findEnvelopeCache (stroke.id)->upper[1], before + (-24.0f - before) * 0.18f, 1.0e-4f);

    rig.model.strokes.clear();
    // Removing the stroke from the document also drops its cache on the next sample.
    rig.layer.sampleStrokeEnvelopes();
    EXPECT_EQ (rig.layer.findEnvelopeCache (stroke.id), nullptr);
}

TEST (AnnotationLayer, EnvelopeCachesFollowOnlyVisibleStrokesAndVanishWithoutAReadout)
{
    AnnotationLayerRig rig;
    // One hidden stroke, one single-point stroke and one visible stroke; only the visible
    // multi-point one gets a cache.
    rig.layer.bandReadoutAtFrequency = FlatReadout();
    auto& hidden = rig.addStroke ({ { 200.0f, -40.0f }, { 2000.0f, -20.0f } });
    auto& single = rig.addStroke ({ { 200.0f, -40.0f } });
    auto& shown = rig.addStroke ({ { 200.0f, -40.0f }, { 2000.0f, -20.0f } });
    hidden.visible = false;

    rig.layer.sampleStrokeEnvelopes();
    EXPECT_EQ (rig.layer.findEnvelopeCache (hidden.id), nullptr);
    EXPECT_EQ (rig.layer.findEnvelopeCache (single.id), nullptr);
    EXPECT_NE (rig.layer.findEnvelopeCache (shown.id), nullptr);

    // With no read-out hook every cache is dropped, even for visible strokes.
    rig.layer.bandReadoutAtFrequency = nullptr;
    rig.layer.sampleStrokeEnvelopes();
    EXPECT_EQ (rig.layer.findEnvelopeCache (shown.id), nullptr);
}

TEST (AnnotationLayer, BandCentreStrokesAreRebuiltOnlyWhenTheBandCountChanges)
{
    AnnotationLayerRig rig;
    int bands = 31;
    int asked = 0;
    // Counts queries; each refresh must ask exactly once, giving 4 in total.
    rig.layer.bandCount = [&] { ++asked; return bands; };
    auto& following = rig.addStroke ({ { 50.0f, -40.0f }, { 500.0f, -30.0f }, { 5000.0f, -20.0f } });
    following.pointScale = StrokeGeometry::bandCentreRow;
    auto& plain = rig.addStroke ({ { 50.0f, -40.0f }, { 5000.0f, -20.0f } });
    const auto plainPoints = plain.points;

    const auto onCentresOf = [] (const std::vector<juce::Point<float>>& points, int n) {
        // The inner points; the ends may keep the stroke's own end frequencies.
        for (size_t i = 1; i + 1 < points.size(); ++i)
        {
            // An inner point must sit on its band's centre within 1e-4 relative; the check fails
            // with fewer than 3 points.
            const auto p = points[i];
            const auto centre = StrokeGeometry::bandCentreHz (StrokeGeometry::bandNumber (p.x, n), n);
            if (std::abs (p.x - centre) > centre * 1.0e-4f)
                return false;
        }
        return points.size() > 2;
    };

    rig.layer.refreshBandCurves();
    const auto at31 = following.points;
    EXPECT_TRUE (onCentresOf (at31, 31));

    bands = 62;
    rig.layer.refreshBandCurves();
    const auto at62 = following.points;
    // Doubling the band count gives more band centres along the stroke, so more points.
    EXPECT_GT (at62.size(), at31.size());
    EXPECT_TRUE (onCentresOf (at62, 62));

    // Emptying the points would show any rebuild; a refresh with an unchanged count must leave
    // them empty.
    following.points.clear(); // a repeated count does nothing, not even a rebuild
    rig.layer.refreshBandCurves();
    EXPECT_TRUE (following.points.empty());

    bands = 31;
    // Changing back to 31 rebuilds from the source points and reproduces the earlier points
    // exactly, while the plain stroke is never touched.
    rig.layer.refreshBandCurves();
    EXPECT_EQ (following.points, at31);
    EXPECT_EQ (plain.points, plainPoints);
    EXPECT_EQ (asked, 4);
}

// The document can bring back a band-centre stroke built for another band count: an undo to a state
// stored before the count changed, or a load.
TEST (AnnotationLayer, BandCentreStrokesFollowTheBandCountAfterUndo)
{
    AnnotationLayerRig rig;
    int bands = 31;
    rig.layer.bandCount = [&] { return bands; };
    // Marked to follow band centres and built for 31 bands before the undo state is taken.
    rig.addStroke ({ { 50.0f, -40.0f }, { 500.0f, -30.0f }, { 5000.0f, -20.0f } }).pointScale = StrokeGeometry::bandCentreRow;
    rig.layer.refreshBandCurves();
    const auto at31 = rig.model.strokes[0]->points;
    rig.model.pushUndoState(); // the state before an edit holds the stroke built for 31 bands
    rig.model.strokes[0]->colour = juce::Colours::orange;

    bands = 62;
    rig.layer.refreshBandCurves();
    const auto at62 = rig.model.strokes[0]->points;
    ASSERT_NE (at62, at31);

    // The undo restores the colour, proving the old state came back, yet the points match the
    // 62-band build: the restored stroke is rebuilt for the current count.
    rig.model.undo();
    EXPECT_NE (rig.model.strokes[0]->colour, juce::Colours::orange);
    EXPECT_EQ (rig.model.strokes[0]->points, at62);
}
