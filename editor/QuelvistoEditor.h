#pragma once

#include "display/AnnotationLayer.h"
#include "display/FrequencyGrid.h"
#include "display/MeasurementBubbleLayer.h"
#include "display/RangeSelector.h"
#include "display/SpectrumComponent.h"
#include "document/SpectrumLimits.h"
#include "editor/AnalyzerToolbars.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/LayersPanel.h"
#include "editor/NotePopover.h"
#include "editor/SnapshotsPanel.h"
#include "editor/ToolHelpTip.h"
#include "editor/ToolOptionsBar.h"
#include "engine/QuelvistoProcessor.h"
#include "widgets/ChromeBackground.h"
#include "widgets/RefreshAnimatorUpdater.h"

#include <juce_animation/juce_animation.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The plug-in's editor window. It owns every view and control as a member, hands each the
// processor's models, analyzers and options, installs the callbacks through which the views
// report user actions, lays the views out, slides the side panels in and out, and keeps the
// toolbars in step with the processor and the document as the last listener of the display
// mode, the viewport, the processor's options and the document. It also tells the host whenever
// the stored state changes outside the parameters, so the host knows the project needs saving.
//
// Message thread only: construction, destruction, painting, layout, timers, display-refresh
// callbacks and every listener callback.
class QuelvistoEditor : public juce::AudioProcessorEditor,
                        public juce::Timer,
                        public SpectrumDisplayMode::Listener,
                        public ViewportRange::Listener,
                        public QuelvistoProcessor::OptionsListener,
                        public AnnotationModel::Listener
{
public:
    static constexpr int defaultWidthPx = 900;
    static constexpr int defaultHeightPx = 568;
    static constexpr int minWidthPx = 600;
    static constexpr int minHeightPx = 401;
    static constexpr int maxWidthPx = SpectrumLimits::largestEditorWidthPx;
    static constexpr int maxHeightPx = SpectrumLimits::largestEditorHeightPx;
    static constexpr int resizePauseMs = 150; // the display catches up this long after the last resize
    static constexpr double sidePanelSlideMs = 240.0;
    // The axis bars span the viewport's clamps.
    static constexpr float lowestFrequencyHz = ViewportRange::lowestFreqHz, highestFrequencyHz = ViewportRange::highestFreqHz;
    static constexpr float lowestLevelDb = ViewportRange::lowestDb, highestLevelDb = ViewportRange::highestDb;

    explicit QuelvistoEditor (QuelvistoProcessor& owner);
    ~QuelvistoEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;
    void displayModeChanged() override;
    void viewportRangeChanged() override;
    void analysisOptionsChanged (bool bandResolutionChanged, bool drWindowChanged, bool tiltChanged) override;
    void monitoringChanged() override;
    void annotationsChanged() override;

    //==============================================================================
    // The operations that the views' callbacks share.

    void selectSignalSource (SignalSource source);
    void toggleNoteForSelection();
    void deleteSelection();
    void takeSnapshot();
    void exportSnapshotAsPng (const juce::Uuid& snapshotId);
    void syncSelectionOptions();
    void showHelpTip (juce::Component& component, const juce::String& title, const juce::String& text);

    //==============================================================================
    // The parts and the state they show, for the editor's tests and pictures.

    AnalyzerToolbars& getToolbars() noexcept { return toolbars; }
    SpectrumComponent& getSpectrum() noexcept { return spectrum; }
    FrequencyGrid& getGrid() noexcept { return grid; }
    AnnotationLayer& getLayer() noexcept { return layer; }
    NotePopover& getNotePopover() noexcept { return notePopover; }
    RangeSelector& getFrequencySelector() noexcept { return frequencySelector; }
    RangeSelector& getLevelSelector() noexcept { return levelSelector; }
    MeasurementBubbleLayer& getBubbles() noexcept { return bubbles; }
    ToolOptionsBar& getToolOptionsBar() noexcept { return toolOptionsBar; }
    LayersPanel& getLayersPanel() noexcept { return layersPanel; }
    SnapshotsPanel& getSnapshotsPanel() noexcept { return snapshotsPanel; }
    ToolHelpTip& getHelpTip() noexcept { return helpTip; }
    const ChromeBackground& getChromeBackground() const noexcept { return chromeBackground; }

    juce::Rectangle<int> getPlotBounds() const noexcept { return plotBounds; }
    float getSlideProgress() const noexcept { return slideProgress; }
    const juce::Component* getCurrentSidePanel() const noexcept { return currentSidePanel; }
    bool isSlideRunning() const noexcept { return sidebarAnimator.has_value() && ! sidebarAnimator->isComplete(); }
    bool isResizePauseRunning() const noexcept { return isTimerRunning(); }

private:
    // Construction steps.
    void installBubbleProviders();
    void installBackdrop();
    void installCallbacks();
    void installViewCallbacks();
    void installToolbarCallbacks();
    void installPanelCallbacks();
    void installHelpAndThemeCallbacks();
    void showDisplayOptions();
    void showAnalysisOptions();
    void showDocumentState();

    // Layout and the side panels.
    void layoutChildren();
    juce::Component* activeSidePanel() noexcept;
    void sidePanelToggled();
    void startSidebarSlide (bool open);
    void finishSidebarSlide();

    void rebuildFrequencyTicks();
    void rebuildLevelTicks();

    // Edits through the selection and the document.
    FreehandStroke* selectedStroke() const;
    FrequencyMeasurement* selectedMeasurement() const;
    AnnotationSnapshot* selectedSnapshot() const;
    juce::Point<int> layerCentre() const;
    void notifyDocumentListeners();
    SnapshotCapture captureSnapshot() const;

    // Display options that live in the processor without being parameters.
    SignalSource currentSignalSource() const;
    void setHold (bool shouldHold);
    void setFftColourIndex (int paletteIndex);
    void setBandColourIndex (int paletteIndex);
    void setDefaultDrawingMode (int mode);
    template <typename Value>
    void storeDisplayOption (Value& option, Value value);
    void refreshUndoRedo();
    void storedStateChanged();

    //==============================================================================
    // The base's own reference to the same processor, with its full type: hiding it is the point.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    QuelvistoProcessor& processor;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    // Before the views, so the look outlives them.
    juce::SharedResourcePointer<EditorLookAndFeel> lookAndFeel;
    AnalyzerToolbars toolbars;
    SpectrumComponent spectrum;
    FrequencyGrid grid;
    AnnotationLayer layer;
    NotePopover notePopover;
    RangeSelector frequencySelector;
    RangeSelector levelSelector;
    MeasurementBubbleLayer bubbles;
    ToolOptionsBar toolOptionsBar;
    LayersPanel layersPanel;
    SnapshotsPanel snapshotsPanel;
    bool layersOpen = false, snapshotsOpen = false; // which side panel the user asked for
    juce::Component* currentSidePanel = nullptr;    // the panel shown or sliding
    float slideProgress = 0.0f;                     // 0 closed, 1 fully open
    RefreshAnimatorUpdater animatorUpdater{ this };
    std::optional<juce::Animator> sidebarAnimator;
    ToolHelpTip helpTip;
    juce::Rectangle<int> plotBounds;
    double lastResizeMs = 0.0; // when the resize pause last began
    ChromeBackground chromeBackground{ *this };

    // The host hears of changes only once the editor stands: construction itself changes nothing.
    bool reportingChanges = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuelvistoEditor)
};
