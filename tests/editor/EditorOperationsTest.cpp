/*
 * Calls the editor's shared operations straight through the callbacks that its toolbars, side
 * panels, options bar, bubbles and plot layer expose, without a window. EditorRig supplies a
 * processor, a model and an editor; tests add strokes, measurements and snapshots to it and then
 * check the model, the processor and the views. Undo-state counts and a
 * DocumentNotificationCounter on the model show whether an edit stored a step and told the
 * listeners. A few tests rebuild the editor after changing the processor, since the editor reads
 * some state only when it is built.
 */
#include "editor/EditorTestRig.h"
#include "editor/SidePanelTestSupport.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// The editor operations that several callbacks share, and the callbacks' edge cases, called as
// the views call them. QuelvistoEditorWindowTest.cpp drives them with real input.
namespace
{
// Where a note opened from a toolbar or panel is expected to stand: the bounds
// NotePopover::boundsFor gives for the plot layer's centre within the layer's bounds.
juce::Rectangle<int> popoverBoundsAtPlotCentre (QuelvistoEditor& editor)
{
    return NotePopover::boundsFor (editor.getLayer().getBounds().getCentre(), editor.getLayer().getBounds());
}
} // namespace

TEST (EditorOperations, DeleteRemovesTheSelectedItemOnceWithOneUndoStep)
{
    EditorRig rig;
    auto& e = *rig.editor;
    // Both a stroke and a measurement exist, so deleting the selected stroke also checks that the
    // measurement survives.
    const auto strokeId = rig.addStroke (100.0f, 1000.0f, -30.0f).id;
    rig.addMeasurement (2000.0f);

    e.getLayer().selectStroke (strokeId);
    // The note is opened first so the test can check that deleting its item hides it.
    e.toggleNoteForSelection();
    ASSERT_TRUE (e.getNotePopover().isVisible());
    const auto undoStates = rig.model().getNumUndoStates();

    e.getToolbars().onDelete();
    EXPECT_EQ (rig.model().strokes.size(), 0);
    EXPECT_EQ (rig.model().measurements.size(), 1) << "one item per press";
    EXPECT_EQ (rig.model().getNumUndoStates(), undoStates + 1);
    EXPECT_FALSE (e.getNotePopover().isVisible());
    EXPECT_TRUE (e.getLayer().getSelectedStroke().isNull());

    // Undo restores the stroke under its original id, proving the delete was a single undoable
    // step.
    e.getToolOptionsBar().onUndo();
    EXPECT_NE (rig.model().findStroke (strokeId), nullptr);

    // With nothing selected nothing happens: no undo state, the popover stays.
    e.getLayer().clearSelection();
    const auto measurementId = rig.model().measurements[0]->id;
    e.getLayer().selectMeasurement (measurementId);
    e.toggleNoteForSelection();
    // Opening a note and then clearing the selection leaves a visible popover with nothing
    // selected, the case deleteSelection must leave untouched.
    e.getLayer().clearSelection();
    ASSERT_TRUE (e.getNotePopover().isVisible());
    const auto before = rig.model().getNumUndoStates();
    e.deleteSelection();
    EXPECT_EQ (rig.model().getNumUndoStates(), before);
    EXPECT_TRUE (e.getNotePopover().isVisible());
    EXPECT_EQ (rig.model().measurements.size(), 1);
}

TEST (EditorOperations, TheNoteButtonOpensAndClosesTheSelectionsNoteAtThePlotCentre)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();

    struct Kind
    {
        const char* name;
        std::function<juce::Uuid()> select;
    };

    const Kind kinds[] = {
        { "stroke", [&] { const auto id = rig.addStroke (100.0f, 1000.0f, -30.0f).id; e.getLayer().selectStroke (id); return id; } },
        { "measurement", [&] { const auto id = rig.addMeasurement (500.0f).id; e.getLayer().selectMeasurement (id); return id; } },
        { "snapshot", [&] { e.takeSnapshot(); return e.getLayer().getSelectedSnapshot(); } },
    };

    // The toolbar starts with its note closed.
    EXPECT_FALSE (toolbars.isNoteOpen());

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        // Each kind's lambda creates a fresh item and selects it, replacing the previous kind's
        // selection. takeSnapshot selects the snapshot it makes.
        kind.select();

        toolbars.onNoteToggled();
        EXPECT_TRUE (e.getNotePopover().isVisible());
        EXPECT_EQ (e.getNotePopover().getBounds(), popoverBoundsAtPlotCentre (e));
        EXPECT_TRUE (toolbars.isNoteOpen());
        EXPECT_TRUE (toolbars.getButton ("Note")->isLit()) << "lit while open";

        // A second press of the same button closes the note it opened.
        toolbars.onNoteToggled();
        EXPECT_FALSE (e.getNotePopover().isVisible());
        EXPECT_FALSE (toolbars.isNoteOpen());
    }

    // With nothing selected the button opens nothing.
    e.getLayer().clearSelection();
    toolbars.onNoteToggled();
    EXPECT_FALSE (e.getNotePopover().isVisible());
}

TEST (EditorOperations, SelectionOptionChangesTellTheListenersOnlyWhenSomethingChanged)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();
    DocumentNotificationCounter counter (rig.model());

    rig.addMeasurement (1000.0f);
    e.takeSnapshot();
    auto& snapshot = *rig.model().snapshots[0];
    snapshot.colour = AnnotationModel::paletteColour (2);
    // The counter is zeroed after setup, so notices from adding the measurement, taking the
    // snapshot or setting its colour are not counted.
    counter.notices = 0;

    struct Step
    {
        const char* name;
        std::function<void()> change;
        int notices;
    };

    // The steps run in order and each sees the state the previous one left: the opacity clamps to
    // 5 before colour 5 is chosen twice. Only a real change is expected to notify, so re-choosing
    // the current colour or opacity gives 0 notices.
    const Step steps[] = {
        { "the snapshot's own colour", [&] { toolbars.onSnapshotColourChosen (2); }, 0 },
        { "its own colour by another index of the same row", [&] { toolbars.onSnapshotColourChosen (12); }, 0 },
        { "the snapshot's own opacity", [&] { toolbars.onSnapshotOpacityChosen (snapshot.opacity); }, 0 },
        { "an opacity past the table: clamped to 5", [&] { toolbars.onSnapshotOpacityChosen (9); }, 1 },
        { "another colour", [&] { toolbars.onSnapshotColourChosen (5); }, 1 },
        { "the same colour again", [&] { toolbars.onSnapshotColourChosen (5); }, 0 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = counter.notices;
        step.change();
        EXPECT_EQ (counter.notices - before, step.notices);
    }

    EXPECT_EQ (snapshot.opacity, 5);
    EXPECT_EQ (snapshot.colour, AnnotationModel::paletteColour (5));

    // A stroke's colour tells the listeners whatever it was; nothing is selected: nothing at all.
    const auto strokeId = rig.addStroke (100.0f, 1000.0f, -30.0f).id;
    e.getLayer().selectStroke (strokeId);
    // The colour is set directly on the model, with no notice. Choosing the same index through the
    // toolbar must still notify, unlike the snapshot's wheels.
    rig.model().findStroke (strokeId)->colour = AnnotationModel::paletteColour (0);
    auto before = counter.notices;
    toolbars.onStrokeColourChosen (0);
    EXPECT_EQ (counter.notices - before, 1);

    // These choices apply to the selected stroke.
    toolbars.onStrokePointsChosen (2);
    EXPECT_EQ (rig.model().findStroke (strokeId)->pointScale, 2);
    toolbars.onDrawingModeChosen (3);
    EXPECT_EQ (rig.model().findStroke (strokeId)->drawingMode, 3);

    // With nothing selected, stroke, meter and snapshot choices must change nothing: no notices
    // and no undo states.
    e.getLayer().clearSelection();
    before = counter.notices;
    const auto undoStates = rig.model().getNumUndoStates();
    toolbars.onStrokeColourChosen (4);
    toolbars.onMeterColourChosen (4);
    toolbars.onSnapshotOpacityChosen (1);
    EXPECT_EQ (counter.notices, before);
    EXPECT_EQ (rig.model().getNumUndoStates(), undoStates);

    // A wheel gesture stores one undo state, before its first change.
    toolbars.onBeginEdit();
    EXPECT_EQ (rig.model().getNumUndoStates(), undoStates + 1);
}

TEST (EditorOperations, ChoosingTheSideSourceRestartsBothTracesInItsOwnColour)
{
    EditorRig rig;
    // The colours are set before the editor is rebuilt, so the new editor reads them when it is
    // built. The side source's entry is 7, as the expected colour index shows.
    rig.processor.sourceColours = { 1, 2, 3, 7, 1 };
    rig.editor.reset();
    rig.editor = std::make_unique<QuelvistoEditor> (rig.processor);
    auto& e = *rig.editor;
    // settleDisplay fills the traces, so the reset to -100 dB after the source change can be seen.
    rig.settleDisplay (-20.0f, 4);
    const auto traceLength = e.getSpectrum().getSmoothedTrace().size();
    ASSERT_GT (traceLength, 0u);

    // A source change restarts both the smoothed and the peak trace, keeping their length and
    // filling every bin with -100.
    e.getToolbars().onSourceChosen (SignalSource::side);

    EXPECT_EQ (rig.processor.analysisSource.load(), (int) SignalSource::side);
    EXPECT_EQ (e.getToolbars().getSignalSource(), SignalSource::side);
    EXPECT_EQ (e.getToolbars().getFftColourIndex(), 7);
    EXPECT_EQ (e.getSpectrum().getSmoothedTrace(), std::vector<float> (traceLength, -100.0f));
    EXPECT_EQ (e.getSpectrum().getPeakTrace(), std::vector<float> (traceLength, -100.0f));

    // The trace colour chosen now belongs to the side source.
    e.getToolbars().onFftColourChosen (9);
    EXPECT_EQ (rig.processor.sourceColours[(size_t) SignalSource::side], 9);
    EXPECT_EQ (rig.processor.sourceColours[(size_t) SignalSource::stereo], 1);
}

TEST (EditorOperations, VisibilityEyesLeaveAnUndoStepEvenWhenNothingChanges)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const auto undoStates = rig.model().getNumUndoStates();

    // The second call sets a value that is already there, yet each call is expected to store its
    // own undo state: two in all.
    e.getLayersPanel().onLayersVisibleChanged (false);
    e.getLayersPanel().onLayersVisibleChanged (true);
    EXPECT_EQ (rig.model().getNumUndoStates(), undoStates + 2);
    EXPECT_TRUE (rig.model().layersVisible);

    // The first undo brings back the hidden state the first call left, and the second restores the
    // original.
    e.getToolOptionsBar().onUndo();
    EXPECT_FALSE (rig.model().layersVisible);
    e.getToolOptionsBar().onUndo();
    EXPECT_TRUE (rig.model().layersVisible);

    // A fresh rig, so notices and undo states start from its own baseline. Setting the snapshots
    // to visible when they already are stores a step but sends no notice.
    EditorRig fresh;
    DocumentNotificationCounter freshCounter (fresh.model());
    fresh.editor->getSnapshotsPanel().onSnapshotsVisibleChanged (true); // as it is: a step, no notice
    EXPECT_EQ (freshCounter.notices, 0);
    EXPECT_EQ (fresh.model().getNumUndoStates(), 1);
    fresh.editor->getSnapshotsPanel().onSnapshotsVisibleChanged (false);
    EXPECT_FALSE (fresh.model().snapshotsVisible);
    EXPECT_EQ (freshCounter.notices, 1);
    EXPECT_EQ (fresh.model().getNumUndoStates(), 2);

    // Undo or redo with nothing to do still tells every view once.
    fresh.editor->getToolOptionsBar().onRedo();
    EXPECT_EQ (freshCounter.notices, 2);
}

TEST (EditorOperations, PanelRowsSelectAndOpenNotesLikeTheirItemsOnThePlot)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const auto measurement = rig.addMeasurement (800.0f).id;
    const auto stroke = rig.addStroke (100.0f, 1000.0f, -30.0f).id;
    // takeSnapshot selects the new snapshot; the selection is cleared so each panel callback below
    // has to make its own selection.
    e.takeSnapshot();
    const auto snapshot = rig.model().snapshots[0]->id;
    e.getLayer().clearSelection();

    e.getLayersPanel().onSelectMeasurement (measurement);
    EXPECT_EQ (e.getLayer().getSelectedMeasurement(), measurement);
    e.getLayersPanel().onSelectStroke (stroke);
    EXPECT_EQ (e.getLayer().getSelectedStroke(), stroke);
    e.getSnapshotsPanel().onSelectSnapshot (snapshot);
    EXPECT_EQ (e.getLayer().getSelectedSnapshot(), snapshot);
    // The bubbles strip selects a measurement the same way the Layers panel does.
    e.getBubbles().onSelectMeasurement (measurement);
    EXPECT_EQ (e.getLayer().getSelectedMeasurement(), measurement);

    // Each opener is expected to select its item and show the note at the plot's centre with the
    // toolbar's Note state on, wherever it is called from.
    const std::function<void()> opens[] = {
        [&] { e.getLayersPanel().onOpenMeasurementNote (measurement); },
        [&] { e.getLayersPanel().onOpenStrokeNote (stroke); },
        // As a double click on the snapshot at the plot's centre would.
        [&] { e.getSnapshotsPanel().onOpenSnapshotNote (snapshot); },
    };

    for (const auto& open : opens)
    {
        e.getNotePopover().hide();
        open();
        EXPECT_TRUE (e.getNotePopover().isVisible());
        EXPECT_EQ (e.getNotePopover().getBounds(), popoverBoundsAtPlotCentre (e));
        EXPECT_TRUE (e.getToolbars().isNoteOpen());
    }

    // The snapshot opener ran last, so its selection is the one left.
    EXPECT_EQ (e.getLayer().getSelectedSnapshot(), snapshot);

    // A double click on a Layers row, as the list hears it, opens the note and lights Note.
    e.getNotePopover().hide();
    e.getLayer().clearSelection();
    auto& layers = e.getLayersPanel();
    // Sizing the panel lays out its rows, so the row's y is known. Row 1 is asserted to be the
    // measurement before it is double-clicked.
    layers.setSize (250, 568);
    const auto& row = layers.getContent().getRows().getReference (1);
    ASSERT_EQ (row.measurement, rig.model().findMeasurement (measurement));
    // The click is 10 px below the row's top, inside the row.
    SidePanelTestSupport::doubleClick (layers.getContent(), { 100.0f, (float) row.y + 10.0f });
    EXPECT_TRUE (e.getNotePopover().isShowingMeasurement (measurement));
    EXPECT_TRUE (e.getToolbars().getButton ("Note")->isLit());

    // A double click on the plot hands over a point in the layer's coordinates; the popover
    // stands at that point of the window.
    e.getNotePopover().hide();
    // The point is in the layer's coordinates, so the expected spot adds the layer's position in
    // the editor before boundsFor places the popover.
    e.getLayer().onOpenStrokeNote (rig.model().findStroke (stroke), { 100, 200 });
    EXPECT_EQ (e.getNotePopover().getBounds(), NotePopover::boundsFor (e.getLayer().getPosition() + juce::Point<int> (100, 200), e.getLayer().getBounds()));

    // A row's delete: the popover goes and the selection with it.
    e.getLayersPanel().onClearSelection();
    EXPECT_FALSE (e.getNotePopover().isVisible());
    EXPECT_TRUE (e.getLayer().getSelectedSnapshot().isNull());

    // An id that names nothing opens nothing.
    e.getSnapshotsPanel().onOpenSnapshotNote (juce::Uuid());
    e.getLayersPanel().onOpenStrokeNote (juce::Uuid());
    EXPECT_FALSE (e.getNotePopover().isVisible());
}

TEST (EditorOperations, ProvidersAnswerFromTheDisplayModeTheDisplayAndTheProcessor)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& layer = e.getLayer();
    // The display is settled at -30 so the spectrum has levels to read at 1 kHz.
    rig.settleDisplay (-30.0f, 4);
    // The layer reports the processor's host time unchanged.
    rig.processor.hostTimeSeconds = 3.25;

    // 31 bands at the starting resolution, as the layer and the bubbles both report.
    EXPECT_EQ (layer.bandCount(), 31);
    EXPECT_EQ (layer.visibleBandCount(), 31);
    EXPECT_EQ (e.getBubbles().bandCount(), 31);
    EXPECT_TRUE (e.getBubbles().bandsVisible());
    EXPECT_DOUBLE_EQ (layer.timelinePosition(), 3.25);

    float level = 0.0f, drMin = 0.0f, drMax = 0.0f, drAmount = 0.0f, expected = 0.0f, unused = 0.0f;
    // The layer's level must equal the spectrum's own reading at the same frequency.
    ASSERT_TRUE (layer.levelsAtFrequency (1000.0f, level, drMin, drMax));
    e.getSpectrum().levelsAt (1000.0f, expected, unused, unused);
    EXPECT_FLOAT_EQ (level, expected);
    EXPECT_TRUE (layer.bandReadoutAtFrequency (1000.0f, level, drAmount, drMin, drMax));
    // 30 kHz lies past the last band, so no band readout is returned there.
    EXPECT_FALSE (layer.bandReadoutAtFrequency (30000.0f, level, drAmount, drMin, drMax));

    // Hiding the bands empties only the visible count; the band count stays 31.
    rig.processor.displayMode.bandsVisible = false;
    EXPECT_EQ (layer.visibleBandCount(), 0);
    EXPECT_EQ (layer.bandCount(), 31);
    EXPECT_FALSE (e.getBubbles().bandsVisible());

    // The Layers panel reads the held maxima, and its reset restarts them from the levels.
    EXPECT_TRUE (e.getLayersPanel().hasLevelAtFrequency());
    // The display settles 20 dB quieter, yet the held maximum is expected to stay above -35, so it
    // still holds the earlier level until onResetMax restarts it from the current levels.
    rig.settleDisplay (-50.0f, 20);
    float held = 0.0f;
    e.getSpectrum().bandMaxHoldAt (1000.0f, held);
    EXPECT_GT (held, -35.0f);
    e.getLayersPanel().onResetMax();
    EXPECT_EQ (e.getSpectrum().getBandMaxHold(), e.getSpectrum().getBandLevels());
}

TEST (EditorOperations, ParametersAndDisplayOptionsReachTheProcessorAndTheDisplay)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();
    auto& p = rig.processor;

    // These choices are stored in the processor's indices at once, but only applied on its next
    // update.
    toolbars.onBandResolutionChosen (4);
    toolbars.onDrWindowChosen (0);
    toolbars.onTiltChosen (1);
    toolbars.onMonitoringToggled (false);
    EXPECT_EQ (p.getBandResolutionIndex(), 4);
    EXPECT_EQ (p.getDrWindowIndex(), 0);
    EXPECT_EQ (p.getTiltIndex(), 1);
    EXPECT_FALSE (p.isMonitoring());

    // The processor applies them on its update and calls the editor back.
    p.handleUpdateNowIfNeeded();
    EXPECT_EQ (p.displayMode.bandCount, 124);
    EXPECT_FLOAT_EQ (p.tiltDbPerOctave, 3.0f);
    EXPECT_FLOAT_EQ (e.getSpectrum().getDrWindowSeconds(), 0.4f);
    EXPECT_EQ (toolbars.getDrWindowIndex(), 0);
    EXPECT_EQ (toolbars.getTiltIndex(), 1);
    EXPECT_EQ (toolbars.getBandResolutionIndex(), 4);
    EXPECT_FALSE (toolbars.getButton ("Monitoring")->getToggleState());

    // Unlike the parameters above, these options reach the processor and the display without an
    // update.
    toolbars.onHoldToggled (true);
    toolbars.onBandColourChosen (6);
    toolbars.onReferenceCurveToggled (true);
    e.getToolOptionsBar().onDefaultModeChosen (4);
    EXPECT_TRUE (p.holdFreeze);
    EXPECT_TRUE (e.getSpectrum().isHeld());
    EXPECT_EQ (p.bandColourIndex, 6);
    EXPECT_TRUE (e.getSpectrum().isReferenceCurveVisible());
    EXPECT_EQ (p.defaultDrawingMode, 4);
    EXPECT_EQ (e.getLayer().getDefaultDrawingMode(), 4);
}

TEST (EditorOperations, WithAMonoInputTheSideSourceIsUnavailable)
{
    EditorRig rig;
    EXPECT_FALSE (rig.editor->getToolbars().isSideUnavailable());

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // After a mono layout the existing toolbar already reports the side source as unavailable.
    ASSERT_TRUE (rig.processor.setBusesLayout (mono));
    EXPECT_TRUE (rig.editor->getToolbars().isSideUnavailable());

    // A newly built editor shows the Side button disabled.
    rig.editor = std::make_unique<QuelvistoEditor> (rig.processor);
    EXPECT_FALSE (rig.editor->getToolbars().getButton ("Side (S)")->isEnabled());
}

TEST (EditorOperations, AChosenThemeIsWrittenToTheSettingsFile)
{
#if ! (JUCE_LINUX || JUCE_BSD)
    GTEST_SKIP() << "the settings folder follows HOME only on Linux and BSD";
#endif
    // HOME is saved, pointed at a new temporary folder for the test, and restored or unset
    // afterwards, so the real settings file is never touched.
    std::optional<std::string> savedHome;

    if (const auto* home = std::getenv ("HOME"))
        savedHome = home;

    // getNonexistentChildFile gives a folder name not yet in use, so the directory can be created
    // fresh.
    const auto temporaryHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quelvisto-editor-home", {}, false);
    ASSERT_TRUE (temporaryHome.createDirectory());
    ::setenv ("HOME", temporaryHome.getFullPathName().toRawUTF8(), 1);

    {
        // The rig lives only in this block, so it is destroyed before the settings file is read.
        EditorRig rig;
        rig.editor->getToolbars().onThemeModeChosen (Theme::ThemeMode::dark);
    }

    const auto settings = juce::XmlDocument::parse (temporaryHome.getChildFile ("Orrindale/Orrindale.settings"));
    ASSERT_NE (settings, nullptr);
    // The theme is stored as a value element named quelvisto.themeMode, whose val attribute must
    // read dark.
    const auto* value = settings->getChildByAttribute ("name", "quelvisto.themeMode");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "dark");

    if (savedHome.has_value())
        ::setenv ("HOME", savedHome->c_str(), 1);
    else
        ::unsetenv ("HOME");

    temporaryHome.deleteRecursively();
}

TEST (EditorOperations, AnAutomatedParameterShowsItsWheelAndAPressOnThePlotClosesEveryWheel)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();
    auto* windowWheel = toolbars.getWheelSelect ("Window");
    auto* tiltWheel = toolbars.getWheelSelect ("Tilt");
    ASSERT_NE (windowWheel, nullptr);
    ASSERT_NE (tiltWheel, nullptr);

    // The host automates the DR window: its wheel shows; the tilt, untouched, stays closed.
    auto* drWindow = rig.processor.getParameters().getParameter ("drWindow");
    ASSERT_NE (drWindow, nullptr);
    // The host-side change is applied only on the processor's update, after which the toolbar
    // shows index 5, the spectrum uses a 30 s window, and only the Window wheel is shown.
    drWindow->setValueNotifyingHost (drWindow->convertTo0to1 (5.0f));
    rig.processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (toolbars.getDrWindowIndex(), 5);
    EXPECT_FLOAT_EQ (e.getSpectrum().getDrWindowSeconds(), 30.0f);
    EXPECT_TRUE (windowWheel->shouldShow());
    EXPECT_FALSE (tiltWheel->shouldShow());

    // A press on the plot closes the toolbars' wheels and the options bar's.
    e.getToolOptionsBar().setActiveTool (ToolMode::pencil);
    e.getToolOptionsBar().getModeWheel().reveal();
    ASSERT_TRUE (e.getToolOptionsBar().getModeWheel().shouldShow());
    // A press on the plot layer hides the toolbars' wheels and the options bar's wheel together.
    e.getLayer().onMouseDown();
    EXPECT_FALSE (windowWheel->shouldShow());
    EXPECT_FALSE (e.getToolOptionsBar().getModeWheel().shouldShow());
}

// Each item edit through a selection-option wheel tells the document's listeners once and tells
// the host, which has just saved, that the project changed; the point scale also rebuilds the
// points the stroke shows.
TEST (EditorOperations, ItemEditsThroughTheSelectionOptionsTellTheListenersAndTheHostOnce)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto& toolbars = e.getToolbars();
    const auto meterId = rig.addMeasurement (1000.0f).id;
    // The stroke has three source points, so a four-to-one point scale gives 12 points and 12
    // caps.
    const auto strokeId = rig.addStroke (100.0f, 1000.0f, -30.0f).id; // three points
    DocumentNotificationCounter counter (rig.model());
    const auto meter = [&] { return rig.model().findMeasurement (meterId); };
    const auto stroke = [&] { return rig.model().findStroke (strokeId); };

    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::function<void()> check;
    };

    // The cases run in order: the drawing-mode case selects the stroke, and both point-scale cases
    // that follow rely on that selection. Going back to one-to-one makes the points equal the
    // source points again.
    const Case cases[] = {
        { "meter colour", [&] { e.getLayer().selectMeasurement (meterId); toolbars.onMeterColourChosen (6); }, [&] { EXPECT_EQ (meter()->colour, AnnotationModel::paletteColour (6)); } },
        { "drawing mode", [&] { e.getLayer().selectStroke (strokeId); toolbars.onDrawingModeChosen (3); }, [&] { EXPECT_EQ (stroke()->drawingMode, 3); } },
        { "point scale x4", [&] { toolbars.onStrokePointsChosen (6); }, [&] {
             EXPECT_EQ (stroke()->pointScale, 6);
             EXPECT_EQ (stroke()->points.size(), 12u) << "four per source point";
             EXPECT_EQ (stroke()->caps.size(), 12u); } },
        { "point scale back to one to one", [&] { toolbars.onStrokePointsChosen (4); }, [&] { EXPECT_EQ (stroke()->points, stroke()->sourcePoints); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a just-saved state, so the host's dirty count must rise by exactly
        // one per edit.
        rig.savedState();
        const auto notices = counter.notices;
        const auto dirtyNotices = rig.host.dirtyNotices;
        c.edit();
        EXPECT_EQ (counter.notices - notices, 1);
        EXPECT_EQ (rig.host.dirtyNotices - dirtyNotices, 1);
        c.check();
    }
}

// Automation of each choice parameter shows that parameter's wheel and no other.
TEST (EditorOperations, EachAutomatedChoiceParameterRevealsItsOwnWheelOnly)
{
    EditorRig rig;
    auto& toolbars = rig.editor->getToolbars();
    const struct
    {
        const char* parameterId;
        const char* wheel;
        // The row is a plain value passed through convertTo0to1, and differs from the default so
        // the parameter changes.
        float row; // other than the default
    } parameters[] = { { "bandResolution", "Bands", 3.0f }, { "drWindow", "Window", 4.0f }, { "tilt", "Tilt", 2.0f } };

    for (const auto& automated : parameters)
    {
        SCOPED_TRACE (automated.parameterId);
        // The wheels are closed before each parameter is automated, so a wheel shown for an
        // earlier parameter cannot count here.
        toolbars.closeAllWheels();
        auto* parameter = rig.processor.getParameters().getParameter (automated.parameterId);
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (automated.row));
        rig.processor.handleUpdateNowIfNeeded();

        for (const auto& other : parameters)
        {
            auto* wheel = toolbars.getWheelSelect (other.wheel);
            ASSERT_NE (wheel, nullptr);
            // Comparing entry addresses picks out the automated parameter's own wheel: it alone
            // must show.
            EXPECT_EQ (wheel->shouldShow(), &other == &automated) << other.wheel;
        }
    }
}

// A double click on a measurement's bubble, along the frequency axis at the editor's bottom,
// opens its note above the bubble and wholly inside the editor, with bubbles at both ends of the
// axis and at the smallest, the default and the largest editor size.
TEST (EditorOperations, ABubblesNoteStandsAboveItInsideTheEditor)
{
    struct Case
    {
        int width, height;
    };

    // The smallest, default and largest editor sizes, the same three as the layout tests.
    for (const auto size : { Case{ 600, 401 }, Case{ 900, 568 }, Case{ 1800, 1068 } })
    {
        EditorRig rig;
        auto& e = *rig.editor;
        e.setSize (size.width, size.height);
        auto& bubbles = e.getBubbles();
        const auto& viewport = rig.processor.viewportRange;

        // A single measurement at each end of the viewport, so its bubble sits near the left or
        // the right edge of the strip.
        for (const auto hz : { viewport.minFreq, viewport.maxFreq })
        {
            const auto trace = juce::String (size.width) + " x " + juce::String (size.height) + " at " + juce::String (hz) + " Hz";
            rig.model().measurements.clear();
            rig.addMeasurement (hz);
            ASSERT_EQ (bubbles.getBubbles().size(), 1u) << trace;
            const auto bubble = bubbles.getBubbles()[0].bounds;

            // Its centre, and its bottom corner towards the editor's edge: the worst place.
            for (const auto at : { bubble.getCentre(), hz < 1000.0f ? bubble.getBottomLeft() : bubble.getBottomRight() })
            {
                // The click point moves 1 px up and 1 px towards the strip's middle, so a corner
                // click still lands inside the bubble.
                const auto inside = at + juce::Point<float> (hz < 1000.0f ? 1.0f : -1.0f, -1.0f);
                e.getNotePopover().hide();
                bubbles.mouseDoubleClick (MouseEvents::event (bubbles, inside, inside, 2));

                const auto popover = e.getNotePopover().getBounds();
                // The popover's bounds include a shadow margin; the visible card is those bounds
                // reduced by it. The card's bottom must be above both the bubble and the frequency
                // selector, and the whole popover must lie inside the editor.
                const auto shown = popover.reduced (NotePopover::shadowMargin);
                const auto bubbleInEditor = bubble.translated ((float) bubbles.getX(), (float) bubbles.getY());
                ASSERT_TRUE (e.getNotePopover().isVisible()) << trace;
                EXPECT_TRUE (e.getLocalBounds().contains (popover)) << trace << ": " << popover.toString();
                EXPECT_LE ((float) shown.getBottom(), bubbleInEditor.getY()) << trace << ": " << popover.toString();
                EXPECT_LE (shown.getBottom(), e.getFrequencySelector().getY()) << trace << ": the axis stays in view";
            }
        }
    }
}
