/*
 * Builds the right strip and keeps its state: the two side-panel toggles, of which at most one is
 * on, hold, the three tool radio buttons, snap, the selection-options notch, Appearance's theme
 * wheel and Help. The selection-option wheels report through reportSelectionOptionChange. It stays
 * silent while syncingOptions is set by the show*Options methods. It calls onBeginEdit once per
 * gesture, after a wheel's onBeginChange has armed beginEditArmed. The show*Options methods copy
 * an item's values into the index fields, swatches and wheels, then choose which option buttons
 * and whether the notch are visible, and reposition the wheels.
 */
#include "editor/AnalyzerToolbars.h"

#include "display/SnapshotOpacity.h"
#include "document/StrokeGeometry.h"
#include "editor/ToolHelpTexts.h"

// The right strip: the side-panel switches, hold, the annotation tools, snap, the options of the
// selected annotation, appearance and help.

namespace
{
// Radio group id of Select, Measure and Pencil.
constexpr int toolRadioGroup = 100;

// The opacity steps with their labels, in step order: the wheel title names the step chosen.
juce::Array<CogSelect::Option> snapshotOpacityOptions()
{
    juce::Array<CogSelect::Option> options;

    for (size_t step = 0; step < SnapshotOpacity::snapshotOpacitySteps.size(); ++step)
        options.add ({ (int) step, juce::String::fromUTF8 (SnapshotOpacity::snapshotOpacitySteps[step].label) });

    return options;
}

juce::Array<CogSelect::Option> unlabelledOptions (int count)
{
    juce::Array<CogSelect::Option> options;

    // Ids 0..count-1 with empty labels; e.g. count 5 gives ids 0 to 4.
    for (int id = 0; id < count; ++id)
        options.add ({ id, {} });

    return options;
}
} // namespace

void AnalyzerToolbars::buildRightToolbar()
{
    auto& panels = *rightStrip.addNotch (1, NotchToolbar::centreGroup, true);

    layersButton = addToggle (panels, "Layers", false);
    layersButton->setIcon (Icons::layersIcon);
    // layersClicked switches Snapshots off when Layers goes on.
    layersButton->onClick = [this] { layersClicked(); };

    snapshotsButton = addToggle (panels, "Snapshots", false);
    snapshotsButton->setIcon (Icons::snapshotsIcon);
    snapshotsButton->onClick = [this] { snapshotsClicked(); };

    auto& tools = *rightStrip.addNotch (0, NotchToolbar::startGroup, false);

    holdButton = addToggle (tools, "Hold", false);
    holdButton->setIcon (Icons::holdIcon);
    // setHold mirrors the state without notification, so the editor's own updates are not reported
    // back.
    holdButton->onClick = [this] { callIfSet (onHoldToggled, holdButton->getToggleState()); };

    const auto addTool = [&] (const char* name, Icons::IconFunction icon, ToolMode mode) {
        // Measure is the only tool that starts on.
        auto* button = addToggle (tools, name, mode == ToolMode::measure);
        button->setIcon (std::move (icon));
        button->setRadioGroupId (toolRadioGroup);
        // Reported on every click, also on the tool already active, but not for the tool that
        // the radio group switches off (it is sent a click as well).
        button->onClick = [this, button, mode] {
            if (button->getToggleState())
                callIfSet (onToolChosen, mode);
        };
        return button;
    };

    selectButton = addTool ("Select", Icons::selectIcon, ToolMode::select);
    measureButton = addTool ("Measure", Icons::measureIcon, ToolMode::measure);
    pencilButton = addTool ("Pencil", Icons::pencilIcon, ToolMode::pencil);

    auto& snap = *rightStrip.addNotch (0, NotchToolbar::startGroup, false);

    // A plain button, not a toggle: each click calls onSnap.
    snapButton = snap.addButton ("Snap");
    snapButton->setIcon (Icons::snapIcon);
    snapButton->onClick = [this] { callIfSet (onSnap); };

    auto& options = *rightStrip.addNotch (0, NotchToolbar::centreGroup, false);
    // Kept so the notch can be hidden or shown as a whole once the selection changes.
    selectionOptionsNotch = &options;

    // The index field and the callback member are both held by reference in the wheel's onChange.
    // A callback the editor installs after building is therefore still the one called.
    strokeColourButton = addColourOption (options, "Stroke colour", strokeColourIndex, strokeColourWheel, onStrokeColourChosen);
    meterColourButton = addColourOption (options, "Meter colour", meterColourIndex, meterColourWheel, onMeterColourChosen);

    pointsButton = options.addButton ("Points");
    updatePointsButton (strokePointsIndex);
    // Ids are rows of pointScaleChoices listed last first; the wheel is mirrored like every
    // selection-option wheel.
    addSelectionOptionWheel (pointsWheel, *pointsButton, reversedOptions (unlabelledOptions ((int) StrokeGeometry::pointScaleChoices.size())), false, "Point Scale");
    pointsWheel->onChange = [this] (int id) {
        strokePointsIndex = id;
        updatePointsButton (id);
        reportSelectionOptionChange (onStrokePointsChosen, id);
    };

    drawingModeButton = options.addButton ("Drawing mode");
    updateDrawingModeButton (strokeDrawingMode);
    // One unlabelled option per drawing mode, ids 0..4.
    addSelectionOptionWheel (drawingModeWheel, *drawingModeButton, unlabelledOptions (5), false, "Mode");
    drawingModeWheel->onChange = [this] (int id) {
        strokeDrawingMode = id;
        updateDrawingModeButton (id);
        reportSelectionOptionChange (onDrawingModeChosen, id);
    };

    snapshotOpacityButton = options.addButton ("Snapshot opacity");
    updateSnapshotOpacityButton (snapshotOpacityIndex);
    // Step ids keep their values while the list runs from the last step to the first.
    addSelectionOptionWheel (snapshotOpacityWheel, *snapshotOpacityButton, reversedOptions (snapshotOpacityOptions()), false, "Opacity");
    snapshotOpacityWheel->selectId (snapshotOpacityIndex);
    snapshotOpacityWheel->onChange = [this] (int id) {
        snapshotOpacityIndex = id;
        updateSnapshotOpacityButton (id);
        reportSelectionOptionChange (onSnapshotOpacityChosen, id);
    };

    snapshotColourButton = addColourOption (options, "Snapshot colour", snapshotColourIndex, snapshotColourWheel, onSnapshotColourChosen);

    noteButton = options.addButton ("Note");
    noteButton->setIcon (Icons::noteIcon);
    noteButton->onClick = [this] { callIfSet (onNoteToggled); };

    deleteButton = options.addButton ("Delete");
    deleteButton->setIcon (Icons::deleteIcon);
    deleteButton->onClick = [this] { callIfSet (onDelete); };

    // The options notch starts hidden; only setSelectionOptionsVisible shows it.
    rightStrip.setNotchVisible (&options, false);

    appearanceButton = rightStrip.addButton (NotchToolbar::endGroup, "Appearance");
    appearanceButton->setIcon (Icons::appearanceIcon);
    themeSelect = std::make_unique<ThemeSelect> (*appearanceButton);
    themeSelect->setIcon (Icons::cogHubIcon);
    themeSelect->attachTo (*this, 1); // in front of the strips
    // Not mirrored (it turns as a left-strip wheel does), but its label stands on the left like
    // the other right-strip wheels': on the right it would lie past the window's edge.
    themeSelect->setLabelSide (CogWheel::labelLeft);
    themeSelect->onThemeModeChosen = [this] (Theme::ThemeMode mode) { callIfSet (onThemeModeChosen, mode); };
    // Passing the theme wheel as the one to keep closes every other wheel.
    themeSelect->onBeginChange = [this] { closeWheelsExcept (nullptr, themeSelect.get()); };

    helpButton = rightStrip.addButton (NotchToolbar::endGroup, "Help");
    helpButton->setIcon (Icons::helpIcon);
    // Help is a toggle; helpClicked handles each click.
    helpButton->setClickingTogglesState (true);
    helpButton->onClick = [this] { helpClicked(); };

    // The tips, in the order the strip shows the tools; the opacity tip names the current step.
    const std::pair<LedToolButton*, const char*> fixedTipTools[]{ { layersButton, "Layers" }, { snapshotsButton, "Snapshots" }, { holdButton, "Hold" }, { selectButton, "Select" }, { measureButton, "Measure" }, { pencilButton, "Pencil" }, { snapButton, "Snap" }, { strokeColourButton, "Stroke colour" }, { meterColourButton, "Meter colour" }, { pointsButton, "Stroke points" }, { drawingModeButton, "Drawing mode" } };

    // Registration order sets the order of trackedTools. Snapshot opacity is registered between
    // the two tables so that order matches the strip.
    for (const auto& [button, name] : fixedTipTools)
        trackTool (*button, name, ToolHelpTexts::fixedText (name));

    trackTool (*snapshotOpacityButton, "Snapshot opacity", [this] { return ToolHelpTexts::snapshotOpacity (snapshotOpacityIndex); });

    const std::pair<LedToolButton*, const char*> laterFixedTipTools[]{ { snapshotColourButton, "Snapshot colour" }, { noteButton, "Note" }, { deleteButton, "Delete" }, { appearanceButton, "Appearance" } };

    for (const auto& [button, name] : laterFixedTipTools)
        trackTool (*button, name, ToolHelpTexts::fixedText (name));
}

LedToolButton* AnalyzerToolbars::addColourOption (Notch& notch, const char* name, int& paletteIndex, std::unique_ptr<CogSelect>& wheel, const std::function<void (int)>& callback)
{
    // Each colour option gets ten unlabelled, wrapping options, one per palette index, captioned
    // "Colour".
    auto* button = notch.addButton (name);
    paintColourSwatch (*button, paletteIndex);
    addSelectionOptionWheel (wheel, *button, unlabelledOptions (10), true, "Colour");
    // paletteIndex and callback are references kept by the wheel. Every call here passes members
    // of this component, which outlive the wheel.
    wheel->onChange = [this, button, &paletteIndex, &callback] (int id) {
        paletteIndex = id;
        paintColourSwatch (*button, id);
        reportSelectionOptionChange (callback, id);
    };
    return button;
}

void AnalyzerToolbars::addSelectionOptionWheel (std::unique_ptr<CogSelect>& wheel, LedToolButton& button, const juce::Array<CogSelect::Option>& options, bool wrapAround, const juce::String& caption)
{
    // Selection-option wheels are mirrored, unlike the left strip's wheels.
    wheel = makeWheel (button, options.size(), true, wrapAround, caption);
    wheel->setOptions (options);
    // wheel is the member unique_ptr held by reference, so get() is read when the gesture starts.
    // Arming lets the gesture's first reported change open an undo step.
    wheel->onBeginChange = [this, &wheel] {
        closeWheelsExcept (wheel.get(), nullptr);
        beginEditArmed = true;
    };
}

//==============================================================================
// Settings mirrored by the editor

void AnalyzerToolbars::setHold (bool on)
{
    holdButton->setToggleState (on, juce::dontSendNotification);
}

void AnalyzerToolbars::setItemCounts (int layers, int snapshots)
{
    // layerCount and snapshotCount start at -1, so the first call always sets both badges, even
    // for 0 and 0.
    if (layers == layerCount && snapshots == snapshotCount)
        return;

    layerCount = layers;
    snapshotCount = snapshots;
    // Zero or a negative count shows no badge; 3 shows "3".
    layersButton->setBadgeText (layers > 0 ? juce::String (layers) : juce::String());
    snapshotsButton->setBadgeText (snapshots > 0 ? juce::String (snapshots) : juce::String());
    rightStrip.repaint(); // the strip draws the badges over its buttons
}

//==============================================================================
// Side panels: at most one is switched on.

void AnalyzerToolbars::layersClicked()
{
    // Turning one panel on switches the other off silently, then reports its own state and false
    // for the other. Turning it off reports only its own false.
    const auto on = layersButton->getToggleState();

    if (on)
        snapshotsButton->setToggleState (false, juce::dontSendNotification);

    callIfSet (onLayersToggled, on);

    if (on)
        callIfSet (onSnapshotsToggled, false);
}

void AnalyzerToolbars::snapshotsClicked()
{
    // Same rule as layersClicked, with the roles swapped.
    const auto on = snapshotsButton->getToggleState();

    if (on)
        layersButton->setToggleState (false, juce::dontSendNotification);

    callIfSet (onSnapshotsToggled, on);

    if (on)
        callIfSet (onLayersToggled, false);
}

//==============================================================================
// Faces of the selection options

void AnalyzerToolbars::updatePointsButton (int pointScaleRow)
{
    // The row is clamped only to pick the face; e.g. -1 uses row 0.
    const auto& row = StrokeGeometry::pointScaleChoices[(size_t) juce::jlimit (0, (int) StrokeGeometry::pointScaleChoices.size() - 1, pointScaleRow)];

    // A factor of 1 shows the one-to-one icon, a factor of zero or less the infinity icon, any
    // other factor the row's label.
    if (juce::approximatelyEqual (row.factor, 1.0f))
        pointsButton->setIcon (Icons::oneToOneIcon);
    else if (row.factor <= 0.0f)
        pointsButton->setIcon (Icons::infinityIcon);
    else
        pointsButton->setGlyph (juce::String::fromUTF8 (row.label));
}

void AnalyzerToolbars::updateDrawingModeButton (int drawingMode)
{
    drawingModeButton->setIcon (Icons::drawingModeIcon (drawingMode));
}

void AnalyzerToolbars::updateSnapshotOpacityButton (int step)
{
    snapshotOpacityButton->setGlyph (SnapshotOpacity::stepFor (step).shortLabel);
}

//==============================================================================
// Selection options

void AnalyzerToolbars::reportSelectionOptionChange (const std::function<void (int)>& callback, int value)
{
    // While syncing, wheels being set to the item's values report nothing and leave any arming in
    // place.
    if (syncingOptions)
        return;

    // The first change of a gesture opens one undo step.
    if (std::exchange (beginEditArmed, false))
        callIfSet (onBeginEdit);

    callIfSet (callback, value);
}

void AnalyzerToolbars::beginSelectionOptionsSync()
{
    syncingOptions = true;
}

void AnalyzerToolbars::endSelectionOptionsSync()
{
    // Clearing the arming here means an onBeginChange that ran during the sync opens no undo step
    // on a later change.
    syncingOptions = false;
    beginEditArmed = false;
}

void AnalyzerToolbars::lightNoteButton()
{
    // Lit only when the query exists and answers true.
    noteButton->setLit (isNoteOpen != nullptr && isNoteOpen());
}

void AnalyzerToolbars::showStrokeOptions (const FreehandStroke* stroke)
{
    beginSelectionOptionsSync();

    if (stroke != nullptr)
    {
        // Item colours are free ARGB values; nearestPaletteIndex maps each to 0..9 for the swatch
        // and the wheel.
        strokeColourIndex = nearestPaletteIndex (stroke->colour);
        // pointScale and drawingMode are copied as they are.
        strokePointsIndex = stroke->pointScale;
        strokeDrawingMode = stroke->drawingMode;
        paintColourSwatch (*strokeColourButton, strokeColourIndex);
        updatePointsButton (strokePointsIndex);
        updateDrawingModeButton (strokeDrawingMode);
        strokeColourWheel->selectId (strokeColourIndex);
        pointsWheel->selectId (strokePointsIndex);
        drawingModeWheel->selectId (strokeDrawingMode);
    }

    lightNoteButton();
    // Only the stroke's options become visible; a null stroke hides every selection option.
    setSelectionOptionsVisible (stroke != nullptr, false, false);
    endSelectionOptionsSync();
}

void AnalyzerToolbars::showMeasurementOptions (const FrequencyMeasurement* measurement)
{
    beginSelectionOptionsSync();

    if (measurement != nullptr)
    {
        meterColourIndex = nearestPaletteIndex (measurement->colour);
        paintColourSwatch (*meterColourButton, meterColourIndex);
        meterColourWheel->selectId (meterColourIndex);
    }

    lightNoteButton();
    setSelectionOptionsVisible (false, measurement != nullptr, false);
    endSelectionOptionsSync();
}

void AnalyzerToolbars::showSnapshotOptions (const AnnotationSnapshot* snapshot)
{
    beginSelectionOptionsSync();

    if (snapshot != nullptr)
    {
        // The opacity is clamped into the step table before it is used as the wheel id.
        snapshotOpacityIndex = juce::jlimit (0, (int) SnapshotOpacity::snapshotOpacitySteps.size() - 1, snapshot->opacity);
        snapshotColourIndex = nearestPaletteIndex (snapshot->colour);
        updateSnapshotOpacityButton (snapshotOpacityIndex);
        paintColourSwatch (*snapshotColourButton, snapshotColourIndex);
        snapshotOpacityWheel->selectId (snapshotOpacityIndex);
        snapshotColourWheel->selectId (snapshotColourIndex);
    }

    lightNoteButton();
    setSelectionOptionsVisible (false, false, snapshot != nullptr);
    endSelectionOptionsSync();
}

void AnalyzerToolbars::hideSelectionOptions()
{
    // No sync is begun here, but endSelectionOptionsSync at the end clears any pending arming.
    lightNoteButton();

    // All six option wheels close before their buttons are hidden.
    for (auto* wheel : { strokeColourWheel.get(), pointsWheel.get(), drawingModeWheel.get(), meterColourWheel.get(), snapshotOpacityWheel.get(), snapshotColourWheel.get() })
        wheel->close();

    for (auto* button : { strokeColourButton, pointsButton, drawingModeButton, meterColourButton, snapshotOpacityButton, snapshotColourButton })
        rightStrip.setButtonVisible (button, false);

    rightStrip.setNotchVisible (selectionOptionsNotch, false);
    repositionWheels();
    endSelectionOptionsSync();
}

void AnalyzerToolbars::setSelectionOptionsVisible (bool stroke, bool meter, bool snapshot)
{
    // Closes the given wheels unless their kind stays visible.
    const auto closeUnless = [] (bool keepOpen, std::initializer_list<CogSelect*> wheels) {
        if (! keepOpen)
            for (auto* wheel : wheels)
                wheel->close();
    };

    closeUnless (stroke, { strokeColourWheel.get(), pointsWheel.get(), drawingModeWheel.get() });
    closeUnless (meter, { meterColourWheel.get() });
    closeUnless (snapshot, { snapshotOpacityWheel.get(), snapshotColourWheel.get() });

    rightStrip.setButtonVisible (strokeColourButton, stroke);
    rightStrip.setButtonVisible (meterColourButton, meter);
    rightStrip.setButtonVisible (pointsButton, stroke);
    rightStrip.setButtonVisible (drawingModeButton, stroke);
    rightStrip.setButtonVisible (snapshotOpacityButton, snapshot);
    rightStrip.setButtonVisible (snapshotColourButton, snapshot);
    // Note and Delete are never hidden one by one, so they appear whenever any kind's options do.
    rightStrip.setNotchVisible (selectionOptionsNotch, stroke || meter || snapshot);
    // The wheels are placed again after the visibility changes.
    repositionWheels();
}
