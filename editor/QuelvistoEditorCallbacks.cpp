#include "editor/QuelvistoEditor.h"

#include <utility>

// The callbacks through which the views report user actions to the editor, and the editor
// operations they share. Every closure holds only the editor. Edits of the document store one
// undo state before the change and tell the document's listeners after it.

void QuelvistoEditor::installBubbleProviders()
{
    bubbles.bandCount = [this] { return processor.displayMode.bandCount; };
    bubbles.bandsVisible = [this] { return processor.displayMode.bandsVisible; };
}

void QuelvistoEditor::installCallbacks()
{
    installViewCallbacks();
    installToolbarCallbacks();
    installPanelCallbacks();
}

void QuelvistoEditor::installViewCallbacks()
{
    // The views report points in their own coordinates; the popover lives in the editor's. A
    // bubble's note is placed in the plot, as the measurement's own would be: the bubble layer is
    // too low for it and reaches past the plot and the editor, so the note goes above the bubble.
    bubbles.onOpenNote = [this] (FrequencyMeasurement* measurement, juce::Point<int> point) {
        notePopover.openForMeasurement (measurement, point + bubbles.getPosition(), layer.getBounds());
        syncSelectionOptions();
    };
    bubbles.onSelectMeasurement = [this] (const juce::Uuid& id) { layer.selectMeasurement (id); };

    layer.onOpenMeasurementNote = [this] (FrequencyMeasurement* measurement, juce::Point<int> point) {
        notePopover.openForMeasurement (measurement, point + layer.getPosition(), layer.getBounds());
        syncSelectionOptions();
    };
    layer.onMouseDown = [this] {
        toolbars.closeAllWheels();
        toolOptionsBar.closeWheel();
    };
    notePopover.onClose = [this] { layer.clearSelection(); };
    notePopover.onNoteChanged = [this] { notifyDocumentListeners(); };

    // Each keystroke goes into the item's note at once, and the views hear of it when the note
    // closes; the host hears of it at once, since it may save or quit with the note still open.
    auto& noteText = notePopover.getTextEditor();
    noteText.onTextChange = [this, writeNoteBack = std::move (noteText.onTextChange)] {
        if (writeNoteBack != nullptr)
            writeNoteBack();

        storedStateChanged();
    };
    layer.onOpenStrokeNote = [this] (FreehandStroke* stroke, juce::Point<int> point) {
        notePopover.openForStroke (stroke, point + layer.getPosition(), layer.getBounds());
        syncSelectionOptions();
    };
    layer.onOpenSnapshotNote = [this] (AnnotationSnapshot* snapshot, juce::Point<int> point) {
        notePopover.openForSnapshot (snapshot, point + layer.getPosition(), layer.getBounds());
        syncSelectionOptions();
    };
}

void QuelvistoEditor::installToolbarCallbacks()
{
    auto& model = processor.annotationModel;

    toolbars.onToolChosen = [this] (ToolMode tool) {
        layer.setToolMode (tool);
        toolOptionsBar.setActiveTool (tool);
        layoutChildren(); // the options bar is wider with the pencil
    };

    // Told also when there was nothing to undo or redo, so every view refreshes.
    toolOptionsBar.onUndo = [this] {
        processor.annotationModel.undo();
        notifyDocumentListeners();
    };
    toolOptionsBar.onRedo = [this] {
        processor.annotationModel.redo();
        notifyDocumentListeners();
    };
    toolOptionsBar.onDefaultModeChosen = [this] (int mode) { setDefaultDrawingMode (mode); };
    toolOptionsBar.setWheelHost (*this);

    layer.onSelectionChanged = [this] { syncSelectionOptions(); };

    // A gesture on a selection-option wheel is one undo step: stored once, before its first change.
    toolbars.onBeginEdit = [&model] { model.pushUndoState(); };
    toolbars.onStrokeColourChosen = [this] (int index) {
        if (auto* stroke = selectedStroke())
        {
            stroke->colour = AnnotationModel::paletteColour (index);
            notifyDocumentListeners();
        }
    };
    toolbars.onMeterColourChosen = [this] (int index) {
        if (auto* measurement = selectedMeasurement())
        {
            measurement->colour = AnnotationModel::paletteColour (index);
            notifyDocumentListeners();
        }
    };
    toolbars.onStrokePointsChosen = [this] (int row) {
        if (auto* stroke = selectedStroke())
        {
            stroke->pointScale = row;
            stroke->rebuildCurve (processor.displayMode.bandCount);
            notifyDocumentListeners();
        }
    };
    toolbars.onDrawingModeChosen = [this] (int mode) {
        if (auto* stroke = selectedStroke())
        {
            stroke->drawingMode = mode;
            notifyDocumentListeners();
        }
    };
    toolbars.onSnapshotOpacityChosen = [this] (int step) {
        auto* snapshot = selectedSnapshot();
        const auto opacity = juce::jlimit (0, 5, step);

        if (snapshot != nullptr && opacity != snapshot->opacity)
        {
            snapshot->opacity = opacity;
            notifyDocumentListeners();
        }
    };
    toolbars.onSnapshotColourChosen = [this] (int index) {
        const auto colour = AnnotationModel::paletteColour (index);
        auto* snapshot = selectedSnapshot();

        if (snapshot != nullptr && colour != snapshot->colour)
        {
            snapshot->colour = colour;
            notifyDocumentListeners();
        }
    };
    toolbars.isNoteOpen = [this] {
        return notePopover.isShowingStroke (layer.getSelectedStroke())
               || notePopover.isShowingMeasurement (layer.getSelectedMeasurement())
               || notePopover.isShowingSnapshot (layer.getSelectedSnapshot());
    };
    toolbars.onNoteToggled = [this] { toggleNoteForSelection(); };
    toolbars.onDelete = [this] { deleteSelection(); };

    // Parameters: the processor notifies the host and calls back through its options listener.
    toolbars.onMonitoringToggled = [this] (bool on) { processor.setMonitoring (on); };
    toolbars.onBandResolutionChosen = [this] (int row) { processor.setBandResolutionIndex (row); };
    toolbars.onDrWindowChosen = [this] (int row) { processor.setDrWindowIndex (row); };
    toolbars.onTiltChosen = [this] (int row) { processor.setTiltIndex (row); };

    toolbars.onHoldToggled = [this] (bool on) { setHold (on); };
    toolbars.onFftColourChosen = [this] (int index) { setFftColourIndex (index); };
    toolbars.onBandColourChosen = [this] (int index) { setBandColourIndex (index); };
    toolbars.onReferenceCurveToggled = [this] (bool on) { spectrum.setReferenceCurveVisible (on); };

    layer.timelinePosition = [this] { return processor.hostTimeSeconds.load(); };
    layer.levelsAtFrequency = [this] (float hz, float& level, float& drMin, float& drMax) {
        return spectrum.levelsAt (hz, level, drMin, drMax);
    };
    layer.bandReadoutAtFrequency = [this] (float hz, float& level, float& drAmount, float& drMin, float& drMax) {
        return spectrum.bandReadoutAt (hz, level, drAmount, drMin, drMax);
    };
    layer.visibleBandCount = [this] {
        return processor.displayMode.bandsVisible ? processor.displayMode.bandCount : 0;
    };
    layer.bandCount = [this] { return processor.displayMode.bandCount; };
    layer.setRepaintsPacedByDisplay (true);
    spectrum.onDisplayTick = [this] { layer.displayTicked(); };

    toolbars.onLayersToggled = [this] (bool open) {
        layersOpen = open;
        sidePanelToggled();
    };
    toolbars.onSnapshotsToggled = [this] (bool open) {
        snapshotsOpen = open;
        sidePanelToggled();
    };
}

void QuelvistoEditor::installPanelCallbacks()
{
    auto& model = processor.annotationModel;

    layersPanel.onSelectMeasurement = [this] (const juce::Uuid& id) { layer.selectMeasurement (id); };
    layersPanel.onSelectStroke = [this] (const juce::Uuid& id) { layer.selectStroke (id); };
    layersPanel.onOpenMeasurementNote = [this] (const juce::Uuid& id) {
        if (processor.annotationModel.findMeasurement (id) == nullptr)
            return;

        layer.selectMeasurement (id);
        // Looked up again: the selection notice reaches views that may change the document.
        notePopover.openForMeasurement (processor.annotationModel.findMeasurement (id), layer.getBounds().getCentre(), layer.getBounds());
        syncSelectionOptions();
    };
    layersPanel.onOpenStrokeNote = [this] (const juce::Uuid& id) {
        if (processor.annotationModel.findStroke (id) == nullptr)
            return;

        layer.selectStroke (id);
        notePopover.openForStroke (processor.annotationModel.findStroke (id), layer.getBounds().getCentre(), layer.getBounds());
        syncSelectionOptions();
    };
    layersPanel.onClearSelection = [this] {
        notePopover.hide();
        layer.clearSelection();
    };

    // Stored before the comparison: a click that changes nothing still leaves an undo step.
    layersPanel.onLayersVisibleChanged = [this, &model] (bool visible) {
        model.pushUndoState();

        if (visible != model.layersVisible)
        {
            model.layersVisible = visible;
            notifyDocumentListeners();
        }
    };
    layersPanel.setLevelAtFrequency ([this] (float hz, float& value) { return spectrum.bandMaxHoldAt (hz, value); });
    layersPanel.onResetMax = [this] { spectrum.resetBandMaxHold(); };

    snapshotsPanel.onSelectSnapshot = [this] (const juce::Uuid& id) { layer.selectSnapshot (id); };
    snapshotsPanel.onOpenSnapshotNote = [this] (const juce::Uuid& id) {
        if (processor.annotationModel.findSnapshot (id) == nullptr)
            return;

        layer.selectSnapshot (id);

        // As a double click on the snapshot at the plot's centre would: through the layer's own
        // callback, which takes the point in the layer's coordinates.
        if (auto* snapshot = processor.annotationModel.findSnapshot (id); snapshot != nullptr && layer.onOpenSnapshotNote)
            layer.onOpenSnapshotNote (snapshot, plotBounds.getCentre() - layer.getPosition());
    };
    snapshotsPanel.onClearSelection = [this] {
        notePopover.hide();
        layer.clearSelection();
    };
    snapshotsPanel.onSnapshotsVisibleChanged = [this, &model] (bool visible) {
        model.pushUndoState();

        if (visible != model.snapshotsVisible)
        {
            model.snapshotsVisible = visible;
            notifyDocumentListeners();
        }
    };
    snapshotsPanel.onExportSnapshot = [this] (const juce::Uuid& id) { exportSnapshotAsPng (id); };

    toolbars.onSnap = [this] { takeSnapshot(); };
    toolbars.onSourceChosen = [this] (SignalSource source) { selectSignalSource (source); };
    toolbars.isSideUnavailable = [this] {
        return processor.getBusCount (true) > 0 && processor.getChannelCountOfBus (true, 0) == 1;
    };
}

void QuelvistoEditor::installHelpAndThemeCallbacks()
{
    toolbars.onShowHelpTip = [this] (juce::Component& component, const juce::String& title, const juce::String& text) {
        showHelpTip (component, title, text);
    };
    toolbars.onHideHelpTip = [this] { helpTip.setVisible (false); };
    toolbars.onThemeModeChosen = [] (Theme::ThemeMode mode) { Theme::saveThemeMode ("quelvisto", mode); };
}

//==============================================================================
void QuelvistoEditor::selectSignalSource (SignalSource source)
{
    const auto changed = processor.analysisSource.exchange ((int) source) != (int) source;

    toolbars.setSignalSource (source);
    spectrum.setFftColourIndex (processor.sourceColours[(size_t) currentSignalSource()]);
    spectrum.restartTraces();

    if (changed)
        storedStateChanged();
}

void QuelvistoEditor::toggleNoteForSelection()
{
    const auto centre = layer.getBounds().getCentre();
    const auto area = layer.getBounds();

    if (auto* stroke = selectedStroke())
    {
        if (notePopover.isShowingStroke (stroke->id))
            notePopover.hide();
        else
            notePopover.openForStroke (stroke, centre, area);
    }
    else if (auto* measurement = selectedMeasurement())
    {
        if (notePopover.isShowingMeasurement (measurement->id))
            notePopover.hide();
        else
            notePopover.openForMeasurement (measurement, centre, area);
    }
    else if (auto* snapshot = selectedSnapshot())
    {
        if (notePopover.isShowingSnapshot (snapshot->id))
            notePopover.hide();
        else
            notePopover.openForSnapshot (snapshot, centre, area);
    }

    syncSelectionOptions();
}

void QuelvistoEditor::deleteSelection()
{
    auto& model = processor.annotationModel;

    // One item per press, the stroke first, as the selection options show it.
    if (const auto* stroke = selectedStroke())
    {
        const auto id = stroke->id;
        model.pushUndoState();
        model.removeStroke (id);
    }
    else if (const auto* measurement = selectedMeasurement())
    {
        const auto id = measurement->id;
        model.pushUndoState();
        model.removeMeasurement (id);
    }
    else if (const auto* snapshot = selectedSnapshot())
    {
        const auto id = snapshot->id;
        model.pushUndoState();
        model.removeSnapshot (id);
    }
    else
    {
        return;
    }

    notePopover.hide();
    layer.clearSelection();
}

//==============================================================================
FreehandStroke* QuelvistoEditor::selectedStroke() const
{
    return processor.annotationModel.findStroke (layer.getSelectedStroke());
}

FrequencyMeasurement* QuelvistoEditor::selectedMeasurement() const
{
    return processor.annotationModel.findMeasurement (layer.getSelectedMeasurement());
}

AnnotationSnapshot* QuelvistoEditor::selectedSnapshot() const
{
    return processor.annotationModel.findSnapshot (layer.getSelectedSnapshot());
}

void QuelvistoEditor::notifyDocumentListeners()
{
    processor.annotationModel.notifyListeners();
}

//==============================================================================
// The display options: stored with the project, but not parameters, so no undo; the host is told
// only when a value really changed.

template <typename Value>
void QuelvistoEditor::storeDisplayOption (Value& option, Value value)
{
    if (std::exchange (option, value) != value)
        storedStateChanged();
}

void QuelvistoEditor::setHold (bool shouldHold)
{
    spectrum.setHold (shouldHold);
    storeDisplayOption (processor.holdFreeze, shouldHold);
}

void QuelvistoEditor::setFftColourIndex (int paletteIndex)
{
    spectrum.setFftColourIndex (paletteIndex);
    storeDisplayOption (processor.sourceColours[(size_t) currentSignalSource()], paletteIndex);
}

void QuelvistoEditor::setBandColourIndex (int paletteIndex)
{
    spectrum.setBandColourIndex (paletteIndex);
    storeDisplayOption (processor.bandColourIndex, paletteIndex);
}

void QuelvistoEditor::setDefaultDrawingMode (int mode)
{
    layer.setDefaultDrawingMode (mode);
    storeDisplayOption (processor.defaultDrawingMode, mode);
}
