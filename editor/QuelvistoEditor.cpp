#include "editor/QuelvistoEditor.h"

#include "display/AxisTicks.h"
#include "editor/EditorLayout.h"
#include "engine/AnalysisChoices.h"
#include "widgets/WholeDelay.h"

namespace
{
// The side panels' slide: quick out of the blocks, settling gently.
juce::ValueAnimatorBuilder::EasingFn slideEasing()
{
    return juce::Easings::createCubicBezier (0.16f, 1.0f, 0.3f, 1.0f);
}

float drWindowSecondsForRow (int row)
{
    const auto& rows = AnalysisChoices::drWindowChoices;
    return rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, row)].value;
}
} // namespace

QuelvistoEditor::QuelvistoEditor (QuelvistoProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , processor (owner)
    , toolbars (owner.displayMode)
    , spectrum (owner.mainAnalyzer, owner.viewportRange, owner.displayMode, owner.annotationModel, owner.rightAnalyzer, &owner.analysisSource, &owner.tiltDbPerOctave)
    , grid (owner.viewportRange, owner.displayMode)
    , layer (owner.annotationModel, owner.viewportRange)
    , notePopover (owner.annotationModel)
    , frequencySelector (0, owner.viewportRange, lowestFrequencyHz, highestFrequencyHz, true)
    , levelSelector (1, owner.viewportRange, lowestLevelDb, highestLevelDb, false)
    , bubbles (owner.annotationModel, owner.viewportRange)
    , layersPanel (owner.annotationModel)
    , snapshotsPanel (owner.annotationModel)
{
    setSize (defaultWidthPx, defaultHeightPx);
    setResizable (true, true);
    setResizeLimits (minWidthPx, minHeightPx, maxWidthPx, maxHeightPx);
    installBubbleProviders();
    setOpaque (true);

    // Bottom first: the plot's layers, the axes, the bubbles over the frequency axis, the options
    // bar and the toolbars; the note and the side panels on top, hidden until asked for.
    addAndMakeVisible (spectrum);
    addAndMakeVisible (grid);
    addAndMakeVisible (layer);
    addAndMakeVisible (frequencySelector);
    addAndMakeVisible (levelSelector);
    frequencySelector.addMouseListener (this, false);
    levelSelector.addMouseListener (this, false);
    addAndMakeVisible (bubbles);
    addAndMakeVisible (toolOptionsBar);
    toolOptionsBar.setBufferedToImage (true); // it stands over the plot, which repaints every tick
    addAndMakeVisible (toolbars);
    addChildComponent (notePopover);
    addChildComponent (layersPanel);
    addChildComponent (snapshotsPanel);

    installCallbacks();
    installBackdrop();
    showDisplayOptions();
    addChildComponent (helpTip);
    installHelpAndThemeCallbacks();

    // Last of every list, so each view has followed a change before the editor looks at it.
    processor.displayMode.addListener (this);
    processor.viewportRange.addListener (this);
    processor.addOptionsListener (this);
    processor.annotationModel.addListener (this);

    rebuildFrequencyTicks();
    rebuildLevelTicks();
    showAnalysisOptions();
    showDocumentState();
    reportingChanges = true;
}

QuelvistoEditor::~QuelvistoEditor()
{
    frequencySelector.removeMouseListener (this);
    levelSelector.removeMouseListener (this);
    processor.removeOptionsListener (this);
    processor.viewportRange.removeListener (this);
    processor.displayMode.removeListener (this);
    processor.annotationModel.removeListener (this);
    stopTimer();
}

//==============================================================================
void QuelvistoEditor::showDisplayOptions()
{
    const auto source = currentSignalSource();

    toolbars.setSignalSource (source);
    toolbars.refreshSideAvailability();
    toolbars.setHold (processor.holdFreeze);
    spectrum.setHold (processor.holdFreeze);

    for (int s = 0; s < signalSourceCount; ++s)
        toolbars.setSourceColourIndex ((SignalSource) s, processor.sourceColours[(size_t) s]);

    spectrum.setFftColourIndex (processor.sourceColours[(size_t) source]);
    toolbars.setBandColourIndex (processor.bandColourIndex);
    spectrum.setBandColourIndex (processor.bandColourIndex);
}

void QuelvistoEditor::showAnalysisOptions()
{
    spectrum.setDrWindowSeconds (drWindowSecondsForRow (processor.getDrWindowIndex()));
    toolbars.setDrWindowIndex (processor.getDrWindowIndex());
    toolbars.setTiltIndex (processor.getTiltIndex());
    toolbars.setMonitoring (processor.isMonitoring());

    const auto& model = processor.annotationModel;
    toolbars.setItemCounts (model.measurements.size() + model.strokes.size(), model.snapshots.size());
}

void QuelvistoEditor::showDocumentState()
{
    toolOptionsBar.setActiveTool (ToolMode::measure);
    toolOptionsBar.setDefaultDrawingMode (processor.defaultDrawingMode);
    layer.setDefaultDrawingMode (processor.defaultDrawingMode);
    refreshUndoRedo();
}

//==============================================================================
void QuelvistoEditor::mouseDown (const juce::MouseEvent&)
{
    layer.clearSelection();
}

void QuelvistoEditor::paint (juce::Graphics& g)
{
    chromeBackground.paint (g);
}

void QuelvistoEditor::paintOverChildren (juce::Graphics& g)
{
    // A 1 px frame round the window, over the children.
    auto frame = getLocalBounds();
    g.setColour (Theme::background());
    g.fillRect (frame.removeFromTop (1));
    g.fillRect (frame.removeFromBottom (1));
    g.fillRect (frame.removeFromLeft (1));
    g.fillRect (frame.removeFromRight (1));
}

void QuelvistoEditor::resized()
{
    // While the window's corner is dragged, neither the display nor the background image keeps up.
    spectrum.pauseUpdates();
    lastResizeMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (resizePauseMs);
    layoutChildren();
}

void QuelvistoEditor::timerCallback()
{
    // A resize while the pause runs starts it again, which JUCE's timer alone would cut short.
    if (! WholeDelay::hasPassed (*this, resizePauseMs, lastResizeMs))
        return;

    stopTimer();
    spectrum.resumeUpdates();
    chromeBackground.render();
    repaint();
}

void QuelvistoEditor::installBackdrop()
{
    // The spectrum keeps the background beneath it in its still image and is opaque, so a tick
    // repaints the plot without the window's background.
    spectrum.setBackdropPainter (
        [this] (juce::Graphics& g) {
            g.setOrigin (-spectrum.getPosition());
            chromeBackground.paint (g);
        },
        [this] { return chromeBackground.getRevision(); });
}

//==============================================================================
void QuelvistoEditor::layoutChildren()
{
    EditorLayout::Inputs inputs;
    inputs.widthPx = getWidth();
    inputs.heightPx = getHeight();
    inputs.slideProgress = slideProgress;
    inputs.hasSidePanel = currentSidePanel != nullptr;
    inputs.leftStripWidthPx = toolbars.getLeftStripWidth();
    inputs.rightStripWidthPx = toolbars.getRightStripWidth();
    const auto layout = EditorLayout::compute (inputs);

    if (layout.sidePanel.has_value())
        currentSidePanel->setBounds (*layout.sidePanel);

    layersPanel.setVisible (layout.sidePanel.has_value() && currentSidePanel == &layersPanel);
    snapshotsPanel.setVisible (layout.sidePanel.has_value() && currentSidePanel == &snapshotsPanel);

    toolbars.setBounds (layout.toolbars);
    levelSelector.setBounds (layout.levelAxis);
    frequencySelector.setBounds (layout.frequencyAxis);
    plotBounds = layout.plot;
    spectrum.setBounds (plotBounds);
    grid.setBounds (plotBounds);
    layer.setBounds (plotBounds);

    // The Hold button's height is known once the toolbars have laid their strips out.
    toolOptionsBar.setBounds (EditorLayout::optionsBarBounds (plotBounds,
                                                              toolOptionsBar.getPreferredWidth(),
                                                              toolOptionsBar.getPreferredHeight(),
                                                              toolbars.getHoldButtonCentreY()));
    toolOptionsBar.repositionWheel();

    bubbles.setBounds (layout.bubbles);
    helpTip.setVisible (false);
}

juce::Component* QuelvistoEditor::activeSidePanel() noexcept
{
    if (layersOpen)
        return &layersPanel;

    if (snapshotsOpen)
        return &snapshotsPanel;

    return nullptr;
}

void QuelvistoEditor::sidePanelToggled()
{
    // A closing panel stays current while it slides out.
    if (auto* panel = activeSidePanel())
        currentSidePanel = panel;

    startSidebarSlide (activeSidePanel() != nullptr);
}

void QuelvistoEditor::startSidebarSlide (bool open)
{
    const auto target = open ? 1.0f : 0.0f;

    // Switching from one open panel to the other: the progress is at 1 already.
    if (juce::approximatelyEqual (slideProgress, target))
    {
        finishSidebarSlide();
        return;
    }

    // Released, the discarded slide leaves the updater without running its completion.
    sidebarAnimator.reset();

    sidebarAnimator = juce::ValueAnimatorBuilder{}
                          .withOnStartReturningValueChangedCallback ([this, target] {
                              const auto from = slideProgress;
                              return [this, from, target] (float eased) {
                                  slideProgress = from + (target - from) * eased;
                                  layoutChildren();
                              };
                          })
                          .withDurationMs (sidePanelSlideMs)
                          .withEasing (slideEasing())
                          .build();

    animatorUpdater.addAnimator (*sidebarAnimator, [this] { finishSidebarSlide(); });
    sidebarAnimator->start();
}

void QuelvistoEditor::finishSidebarSlide()
{
    if (! layersOpen && ! snapshotsOpen)
        currentSidePanel = nullptr;

    slideProgress = currentSidePanel != nullptr ? 1.0f : 0.0f;
    layoutChildren();
}

//==============================================================================
void QuelvistoEditor::rebuildFrequencyTicks()
{
    frequencySelector.setTicks (AxisTicks::frequencyTicks());
}

void QuelvistoEditor::rebuildLevelTicks()
{
    levelSelector.setTicks (AxisTicks::levelTicks());
}

void QuelvistoEditor::showHelpTip (juce::Component& component, const juce::String& title, const juce::String& text)
{
    helpTip.setContent (title, text);

    const auto tool = getLocalArea (&component, component.getLocalBounds());
    const auto tipHeight = helpTip.getHeightForWidth (ToolHelpTip::tipWidth);
    helpTip.setBounds (ToolHelpTip::boundsBeside (tool, getLocalBounds(), tipHeight));
    helpTip.setVisible (true);
    helpTip.toFront (false);
}

//==============================================================================
void QuelvistoEditor::syncSelectionOptions()
{
    if (const auto* stroke = selectedStroke())
        toolbars.showStrokeOptions (stroke);
    else if (const auto* measurement = selectedMeasurement())
        toolbars.showMeasurementOptions (measurement);
    else if (const auto* snapshot = selectedSnapshot())
        toolbars.showSnapshotOptions (snapshot);
    else
        toolbars.hideSelectionOptions();
}

void QuelvistoEditor::displayModeChanged()
{
    rebuildFrequencyTicks();
    layer.refreshBandCurves();
    bubbles.rebuildBubbles();
    storedStateChanged();
}

void QuelvistoEditor::viewportRangeChanged()
{
    storedStateChanged();
}

void QuelvistoEditor::analysisOptionsChanged (bool bandResolutionChanged, bool drWindowChanged, bool tiltChanged)
{
    spectrum.setDrWindowSeconds (drWindowSecondsForRow (processor.getDrWindowIndex()));
    toolbars.setDrWindowIndex (processor.getDrWindowIndex());
    toolbars.setTiltIndex (processor.getTiltIndex());

    // A wheel shows briefly when its parameter changed from outside, so automation is seen.
    if (bandResolutionChanged)
        toolbars.revealBandResolutionWheel();

    if (drWindowChanged)
        toolbars.revealDrWindowWheel();

    if (tiltChanged)
        toolbars.revealTiltWheel();

    // A stored state that the host loaded ends with this call, and it may have replaced the
    // display options, which tell nobody of their own change.
    showDisplayOptions();
    toolOptionsBar.setDefaultDrawingMode (processor.defaultDrawingMode);
    layer.setDefaultDrawingMode (processor.defaultDrawingMode);
}

void QuelvistoEditor::monitoringChanged()
{
    toolbars.setMonitoring (processor.isMonitoring());
}

void QuelvistoEditor::annotationsChanged()
{
    syncSelectionOptions();

    const auto& model = processor.annotationModel;
    toolbars.setItemCounts (model.measurements.size() + model.strokes.size(), model.snapshots.size());
    refreshUndoRedo();
    storedStateChanged();
}

SignalSource QuelvistoEditor::currentSignalSource() const
{
    // The atomic only ever holds one of the five sources; indexing by it stays in range anyway.
    return (SignalSource) juce::jlimit (0, signalSourceCount - 1, processor.analysisSource.load());
}

void QuelvistoEditor::refreshUndoRedo()
{
    toolOptionsBar.setUndoRedoEnabled (processor.annotationModel.canUndo(), processor.annotationModel.canRedo());
}

void QuelvistoEditor::storedStateChanged()
{
    if (reportingChanges)
        processor.storedStateChanged();
}
