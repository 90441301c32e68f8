/*
 * Tests what the editor's snap freezes into a new snapshot. Each test builds its own EditorRig,
 * puts the display and the document into a state, then calls the toolbar's onSnap or takeSnapshot
 * and checks the new snapshot against the live spectrum and annotations. The cases cover: when a
 * snapshot is left out because the loader would drop it; which live curves become the bars and the
 * trace; bands during a band-count change; which meters and strokes are frozen, and how; undo and
 * the note numbering; and an export request for an unknown snapshot.
 */
#include "display/StrokePainting.h"
#include "editor/EditorTestRig.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

// Snap: what the editor freezes from the live display and the document into a new snapshot.
namespace
{
// Restores the rig's saved state into a fresh processor and counts its snapshots, so a test can
// compare snap's result with what the loader keeps.
int snapshotsAfterReload (EditorRig& rig)
{
    QuelvistoProcessor reloaded;
    const auto state = rig.savedState();
    reloaded.setStateInformation (state.getData(), (int) state.getSize());
    return reloaded.annotationModel.snapshots.size();
}

// Turns off both the FFT trace and the bands and notifies, so a case starts with nothing frozen
// from the display and only its own arrange step decides.
void hideFftAndBands (EditorRig& rig)
{
    rig.processor.displayMode.fftVisible = false;
    rig.processor.displayMode.bandsVisible = false;
    rig.processor.displayMode.notifyListeners();
}
} // namespace

// Snap adds only what the stored state keeps: the loader drops a snapshot without trace, bars,
// meters and strokes, so such a snapshot (and its note) would vanish at the next reload.
TEST (SnapshotCapture, SnapAddsNoSnapshotThatTheStoredStateCouldNotKeep)
{
    // One row of the table: a trace name, a step that fills the rig, and whether snap is expected
    // to add a snapshot.
    struct Case
    {
        const char* name;
        std::function<void (EditorRig&)> arrange;
        bool added;
    };

    // The hidden measurement and the hidden stroke give nothing to freeze, because snap leaves
    // hidden ones out, so they count as empty.
    const Case cases[] = {
        { "an empty document", [] (EditorRig&) {}, false },
        { "only a hidden measurement", [] (EditorRig& rig) { rig.addMeasurement (1000.0f, false); }, false },
        { "only a hidden stroke", [] (EditorRig& rig) { rig.addStroke (100.0f, 1000.0f, -30.0f, false); }, false },
        { "a visible measurement", [] (EditorRig& rig) { rig.addMeasurement (1000.0f); }, true },
        { "a visible stroke", [] (EditorRig& rig) { rig.addStroke (100.0f, 1000.0f, -30.0f); }, true },
        { "the FFT trace shown", [] (EditorRig& rig) {
             rig.processor.displayMode.fftVisible = true;
             rig.settleDisplay (-30.0f, 2);
         },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, so both the undo count and the snapshot numbering start from
        // nothing.
        EditorRig rig;
        hideFftAndBands (rig);
        c.arrange (rig);
        // Read after arrange, because adding measurements or strokes may push undo states of its
        // own.
        const auto undoStates = rig.model().getNumUndoStates();

        rig.editor->getToolbars().onSnap();

        EXPECT_EQ (rig.model().snapshots.size(), c.added ? 1 : 0);
        EXPECT_EQ (rig.model().getNumUndoStates(), undoStates + (c.added ? 1 : 0));
        EXPECT_EQ (snapshotsAfterReload (rig), rig.model().snapshots.size()) << "the same rule as the loader's";

        if (! c.added)
            continue;

        const auto& snapshot = *rig.model().snapshots.getLast();
        EXPECT_EQ (rig.editor->getLayer().getSelectedSnapshot(), snapshot.id);
        // The first snapshot of a document is named "Snapshot 1".
        EXPECT_EQ (snapshot.note, "Snapshot 1");
    }
}

TEST (SnapshotCapture, BarsAreTheLiveUpperEnvelopeAndTheTraceTheSmoothedTrace)
{
    EditorRig rig;
    rig.processor.displayMode.fftVisible = true;
    // Read back as the snapshot's timeline.
    rig.processor.hostTimeSeconds = 12.5;
    rig.processor.analysisSource = (int) SignalSource::stereo;

    // Loud, then quieter: the band levels fall below their upper envelopes.
    rig.settleDisplay (-20.0f);
    // The loud pass, then four quieter ones, leave the band levels under their upper envelopes;
    // the check below makes sure the two differ, otherwise the bar check could not tell them
    // apart.
    rig.settleDisplay (-45.0f, 4);
    const auto& spectrum = rig.editor->getSpectrum();
    ASSERT_EQ (spectrum.getBandDrMax().size(), 31u);
    ASSERT_NE (spectrum.getBandDrMax(), spectrum.getBandLevels());

    rig.editor->takeSnapshot();
    ASSERT_EQ (rig.model().snapshots.size(), 1);
    const auto& snapshot = *rig.model().snapshots[0];

    EXPECT_EQ (snapshot.bandCount, 31);
    // The bars are the upper envelope, not the current band levels.
    EXPECT_EQ (snapshot.bandMagnitudes.values(), spectrum.getBandDrMax());
    EXPECT_EQ (snapshot.bandDrMin.values(), spectrum.getBandDrMin());
    EXPECT_EQ (snapshot.fftMagnitudes.values(), spectrum.getSmoothedTrace());
    EXPECT_EQ (snapshot.fftSize, spectrum.getTraceFftSize());
    EXPECT_EQ (snapshot.fftSize, EditorRig::order13FftSize);
    EXPECT_DOUBLE_EQ (snapshot.sampleRate, EditorRig::sampleRateHz);
    EXPECT_EQ (snapshot.source, (int) SignalSource::stereo);
    EXPECT_DOUBLE_EQ (snapshot.timeline, 12.5);
}

TEST (SnapshotCapture, BandsMidWayThroughACountChangeAreLeftOut)
{
    EditorRig rig;
    rig.settleDisplay (-20.0f, 4);
    // A visible measurement, so the snapshot is still kept once its bands are left out.
    rig.addMeasurement (1000.0f);

    // The count changed, the display has not ticked since: its envelopes still hold 31 bands.
    rig.processor.displayMode.bandCount = 62;
    rig.editor->takeSnapshot();

    ASSERT_EQ (rig.model().snapshots.size(), 1);
    EXPECT_EQ (rig.model().snapshots[0]->bandCount, 0);
    EXPECT_TRUE (rig.model().snapshots[0]->bandMagnitudes.empty());
}

TEST (SnapshotCapture, VisibleMetersAndStrokesAreFrozenAsShownAndHiddenOnesLeftOut)
{
    EditorRig rig;
    rig.settleDisplay (-24.0f);
    const auto& meter = rig.addMeasurement (1000.0f);
    // The hidden measurement at 3000 Hz and the hidden stroke are the ones expected to be left
    // out.
    rig.addMeasurement (3000.0f, false);
    auto& stroke = rig.addStroke (100.0f, 5000.0f, -30.0f);
    rig.addStroke (200.0f, 400.0f, -50.0f, false);

    // Drawn at point scale 2: the display points are a resampling of the drawn ones.
    stroke.pointScale = 2;
    stroke.rebuildCurve (31);
    rig.model().notifyListeners();
    // A copy of the live stroke taken before the snap, to compare the frozen and the still-live
    // stroke against.
    const auto liveStroke = stroke;
    // One envelope tick, so the layer holds envelopes for the stroke.
    rig.editor->getLayer().sampleStrokeEnvelopes();

    rig.editor->takeSnapshot();
    ASSERT_EQ (rig.model().snapshots.size(), 1);
    const auto& snapshot = *rig.model().snapshots[0];

    ASSERT_EQ (snapshot.measurements.size(), 1u);
    const auto& frozenMeter = snapshot.measurements[0];
    float level = 0.0f, drMin = 0.0f, drMax = 0.0f;
    // The live levels at 1000 Hz; the frozen meter must hold exactly these.
    rig.editor->getSpectrum().levelsAt (1000.0f, level, drMin, drMax);
    EXPECT_FLOAT_EQ (frozenMeter.freq, 1000.0f);
    EXPECT_EQ (frozenMeter.note, meter.note);
    EXPECT_EQ (frozenMeter.colour, meter.colour);
    EXPECT_TRUE (frozenMeter.visible);
    EXPECT_FLOAT_EQ (frozenMeter.level, level);
    EXPECT_FLOAT_EQ (frozenMeter.drMin, drMin);
    EXPECT_FLOAT_EQ (frozenMeter.drMax, drMax);

    ASSERT_EQ (snapshot.strokes.size(), 1u);
    const auto& frozenStroke = snapshot.strokes[0];
    EXPECT_EQ (frozenStroke.id, liveStroke.id);
    // The frozen copy is expected at point scale 4, with the live display points both as its
    // points and as its source points.
    EXPECT_EQ (frozenStroke.pointScale, 4);
    EXPECT_EQ (frozenStroke.points, liveStroke.points);
    EXPECT_EQ (frozenStroke.sourcePoints, liveStroke.points);
    EXPECT_EQ (frozenStroke.sourceCaps, liveStroke.caps);
    // One envelope value per display point in each frozen array.
    EXPECT_EQ (frozenStroke.frozenDrUpper.size(), liveStroke.points.size());
    EXPECT_EQ (frozenStroke.frozenDrLower.size(), liveStroke.points.size());
    EXPECT_EQ (frozenStroke.frozenLevelEdge.size(), liveStroke.points.size());

    // The live stroke is as it was.
    const auto* live = rig.model().findStroke (liveStroke.id);
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (live->pointScale, 2);
    EXPECT_EQ (live->sourcePoints, liveStroke.sourcePoints);
    // The live stroke keeps its own scale, source points and empty frozen arrays: the snapshot
    // changes only its copy.
    EXPECT_TRUE (live->frozenDrUpper.empty());
}

// A snapshot taken before the layer's next tick after a stroke's points changed: the polygons
// are frozen with curves of the new points, as the tick starts from them, not left out.
TEST (SnapshotCapture, AStrokeChangedSinceTheLastTickIsFrozenWithItsPolygons)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorRig&, FreehandStroke&)> change;
    };

    const Case cases[] = {
        { "a new point scale", [] (EditorRig& rig, FreehandStroke& stroke) {
             stroke.pointScale = 2;
             stroke.rebuildCurve (31);
             rig.model().notifyListeners();
         } },
        { "a band count the stroke follows", [] (EditorRig& rig, FreehandStroke&) {
             rig.processor.displayMode.bandCount = 62;
             rig.processor.displayMode.notifyListeners();
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        rig.settleDisplay (-24.0f);
        auto& stroke = rig.addStroke (100.0f, 5000.0f, -30.0f);
        // Band-centre point scale, a curve for 31 bands, then ten ticks, so the envelope cache is
        // filled before the change.
        stroke.pointScale = StrokeGeometry::bandCentreRow;
        stroke.rebuildCurve (31);
        rig.model().notifyListeners();
        auto& layer = rig.editor->getLayer();
        layer.refreshBandCurves();

        for (int tick = 0; tick < 10; ++tick)
            layer.sampleStrokeEnvelopes();

        const auto pointsBefore = stroke.points.size();
        c.change (rig, stroke);
        // The change must alter the point count, otherwise stale and fresh polygons could not be
        // told apart.
        ASSERT_NE (stroke.points.size(), pointsBefore);
        rig.editor->takeSnapshot();

        ASSERT_EQ (rig.model().snapshots.size(), 1);
        ASSERT_EQ (rig.model().snapshots[0]->strokes.size(), 1u);
        const auto& frozen = rig.model().snapshots[0]->strokes[0];
        // The cache after the snap is what the next tick starts from; the frozen polygons must
        // equal it.
        const auto& next = layer.envelopeCacheFor (stroke);
        EXPECT_EQ (frozen.frozenDrUpper.values(), next.upper);
        EXPECT_EQ (frozen.frozenDrLower.values(), next.lower);
        EXPECT_EQ (frozen.frozenLevelEdge.values(), next.levelEdge);

        // The stored snapshot draws more than the line alone.
        const auto drawn = [&] (const FreehandStroke& s) {
            juce::Image image (juce::Image::ARGB, 600, 300, true);
            juce::Graphics g (image);
            StrokePainting::paintStroke (g, s, rig.processor.viewportRange, 600.0f, 300.0f);
            return image;
        };
        // The same stroke without its upper envelope; more than 500 differing pixels shows the
        // stored polygons are painted.
        auto lineAlone = frozen;
        lineAlone.frozenDrUpper = {};
        EXPECT_GT (Pictures::differingPixels (drawn (frozen), drawn (lineAlone)), 500);
    }
}

TEST (SnapshotCapture, UndoRemovesTheSnapshotAndTheNextNumberContinues)
{
    EditorRig rig;
    rig.addMeasurement (1000.0f);
    auto& bar = rig.editor->getToolOptionsBar();

    // The measurement makes the snapshot worth keeping.
    rig.editor->takeSnapshot();
    EXPECT_TRUE (bar.getUndoButton().isEnabled());
    bar.onUndo();
    EXPECT_EQ (rig.model().snapshots.size(), 0);
    EXPECT_TRUE (rig.editor->getLayer().getSelectedSnapshot().isNull());

    rig.editor->takeSnapshot();
    ASSERT_EQ (rig.model().snapshots.size(), 1);
    // After the undo the next snapshot is "Snapshot 2": undo does not rewind the numbering, while
    // the badge counts the one snapshot that is left.
    EXPECT_EQ (rig.model().snapshots[0]->note, "Snapshot 2");
    EXPECT_EQ (rig.editor->getToolbars().getButton ("Snapshots")->getBadgeText(), "1");
}

TEST (SnapshotCapture, ExportOfAnUnknownSnapshotDoesNothing)
{
    EditorRig rig;
    // A default Uuid names no snapshot, so no save dialog window opens.
    rig.editor->getSnapshotsPanel().onExportSnapshot (juce::Uuid());
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}
