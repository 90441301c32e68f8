#pragma once

#include "display/ToolMode.h"
#include "document/AnnotationModel.h"
#include "document/AnnotationSnapshot.h"
#include "document/FreehandStroke.h"
#include "document/FrequencyMeasurement.h"
#include "document/SpectrumDisplayMode.h"
#include "document/StrokeGeometry.h"
#include "engine/AnalysisChoices.h"
#include "engine/SignalSource.h"
#include "theme/Theme.h"
#include "widgets/CogSelect.h"
#include "widgets/NotchToolbar.h"
#include "widgets/ThemeSelect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The two tool strips of the analyzer window. The left one carries the display layers, the
// analysis options, the reference curve, the analysed source and input monitoring; the right one
// the side-panel switches, hold, the annotation tools, snap, the options of the selected
// annotation, appearance and help. Their choice wheels sit behind the strips as children of this
// component (the Appearance wheel in front of them).
//
// The FFT and RTA toggles change the display mode themselves; every other user action leaves
// through the callbacks below, which the editor installs. The editor mirrors the processor's
// settings, the selection and the item counts back through the setters. This component paints
// nothing and takes no clicks of its own: the plot between the strips keeps the mouse.
//
// Message thread only: every member, callback and timer.
class AnalyzerToolbars : public juce::Component,
                         public SpectrumDisplayMode::Listener
{
public:
    // A tool that shows a help tip while Help is on; the text is built when the tip is shown.
    struct TrackedTool
    {
        juce::Component* component = nullptr;
        const char* name = "";
        std::function<juce::String()> tooltip;
    };

    explicit AnalyzerToolbars (SpectrumDisplayMode& displayMode);
    ~AnalyzerToolbars() override;

    //==============================================================================
    // Callbacks, empty until the editor sets them; an empty one is skipped, and an empty query
    // counts as false. A toggle state is the button's state after the click.

    std::function<void (ToolMode)> onToolChosen; // every click on Select, Measure or Pencil
    std::function<void()> onSnap;
    std::function<void (int)> onBandResolutionChosen; // the Bands wheel's new option id
    std::function<void (int)> onDrWindowChosen;       // the Window wheel's new option id
    std::function<void (int)> onTiltChosen;           // the Tilt wheel's new option id
    std::function<void (bool)> onHoldToggled;
    std::function<void (bool)> onMonitoringToggled;
    std::function<void (int)> onStrokeColourChosen;    // palette index, by the user only
    std::function<void (int)> onStrokePointsChosen;    // point-scale row, by the user only
    std::function<void (int)> onDrawingModeChosen;     // drawing mode 0..4, by the user only
    std::function<void (int)> onMeterColourChosen;     // palette index, by the user only
    std::function<void (int)> onSnapshotOpacityChosen; // opacity step 0..5, by the user only
    std::function<void (int)> onSnapshotColourChosen;  // palette index, by the user only
    std::function<void (int)> onFftColourChosen;       // palette index, not while the editor syncs it
    std::function<void (int)> onBandColourChosen;      // palette index
    std::function<void()> onBeginEdit;                 // once, before a selection-option gesture's first change
    std::function<void()> onNoteToggled;
    std::function<bool()> isNoteOpen; // lights "Note" when the selection options are synced
    std::function<void()> onDelete;
    std::function<void (SignalSource)> onSourceChosen; // a source button's click, or the start of its palette drag
    std::function<bool()> isSideUnavailable;           // true with a mono input: "S" is disabled
    std::function<void (bool)> onReferenceCurveToggled;
    std::function<void (bool)> onLayersToggled;    // its state; or false when Snapshots goes on
    std::function<void (bool)> onSnapshotsToggled; // its state; or false when Layers goes on
    std::function<void (juce::Component&, const juce::String& name, const juce::String& text)> onShowHelpTip;
    std::function<void()> onHideHelpTip;
    std::function<void (Theme::ThemeMode)> onThemeModeChosen; // after the Appearance wheel applied it

    //==============================================================================
    // Layout queries for the editor.

    int getLeftStripWidth() const;  // 36 px
    int getRightStripWidth() const; // 36 px
    // The Hold button's vertical centre in this component's coordinates; -1 without one.
    int getHoldButtonCentreY() const;

    //==============================================================================
    // The processor's settings, mirrored by the editor. Indices are clamped to their tables.

    // Lights the source's button (without notification) and shows its trace colour.
    void setSignalSource (SignalSource source);
    // Enables "S" unless isSideUnavailable answers true.
    void refreshSideAvailability();
    void setSourceColourIndex (SignalSource source, int paletteIndex);
    // The current source's trace colour; reports nothing.
    void setFftColourIndex (int paletteIndex);
    void setBandColourIndex (int paletteIndex);
    void setDrWindowIndex (int row);
    void setTiltIndex (int row);
    void setMonitoring (bool on);
    void setHold (bool on);
    // Badge texts of Layers (measurements plus strokes) and Snapshots; nothing when unchanged.
    void setItemCounts (int layers, int snapshots);

    // Shows the wheel for 200 ms after the last call (a parameter changed from outside).
    void revealBandResolutionWheel();
    void revealDrWindowWheel();
    void revealTiltWheel();
    void closeAllWheels();

    //==============================================================================
    // The options of the selected annotation. The item is read during the call only; a null item
    // hides that kind's options. The wheels follow the item without reporting.

    void showStrokeOptions (const FreehandStroke* stroke);
    void showMeasurementOptions (const FrequencyMeasurement* measurement);
    void showSnapshotOptions (const AnnotationSnapshot* snapshot);
    void hideSelectionOptions();

    //==============================================================================
    // What the controls show, for the editor's tests and pictures.

    // The button constructed with that name ("FFT", "Mid (M)", "Snapshot opacity" ...), or null.
    LedToolButton* getButton (const juce::String& name) const;
    // The wheel of a wheel button, by the button's name, or null.
    CogSelect* getWheelSelect (const juce::String& buttonName) const;
    ThemeSelect& getThemeSelect() noexcept { return *themeSelect; }

    NotchToolbar& getLeftStrip() noexcept { return leftStrip; }
    NotchToolbar& getRightStrip() noexcept { return rightStrip; }
    Notch* getSelectionOptionsNotch() const noexcept { return selectionOptionsNotch; }
    const std::vector<TrackedTool>& getTrackedTools() const noexcept { return trackedTools; }

    SignalSource getSignalSource() const noexcept { return signalSource; }
    int getSourceColourIndex (SignalSource source) const;
    int getFftColourIndex() const noexcept { return fftColourIndex; }
    int getBandColourIndex() const noexcept { return bandColourIndex; }
    int getBandResolutionIndex() const noexcept { return bandResolutionIndex; }
    int getDrWindowIndex() const noexcept { return drWindowIndex; }
    int getTiltIndex() const noexcept { return tiltIndex; }

    //==============================================================================
    // The item-palette index of a colour: an exact ARGB match first, else the nearest by RGB
    // distance (alpha ignored), the lower index on a tie. Always 0..9.
    static int nearestPaletteIndex (juce::Colour colour);
    // The options last first, ids and labels unchanged.
    static juce::Array<CogSelect::Option> reversedOptions (const juce::Array<CogSelect::Option>& options);

    //==============================================================================
    void resized() override;
    void displayModeChanged() override;

    // Heard as the mouse listener of the tracked tools, not for this component's own area.
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    struct SourceButton
    {
        LedToolButton* button = nullptr;
        SignalSource source = SignalSource::stereo;
    };

    // Building the strips.
    void buildLeftToolbar();
    void buildRightToolbar();
    LedToolButton* addToggle (Notch& notch, const juce::String& name, bool initiallyOn);
    void addSourceButton (Notch& notch, const juce::String& label, SignalSource source, const juce::String& name, const char* tooltipName);
    std::unique_ptr<CogSelect> makeWheel (LedToolButton& button, int numOptions, bool mirrored, bool wrapAround, const juce::String& caption);
    // A selection option shown as a swatch, with its wrapping ten-colour wheel.
    LedToolButton* addColourOption (Notch& notch, const char* name, int& paletteIndex, std::unique_ptr<CogSelect>& wheel, const std::function<void (int)>& callback);
    void addSelectionOptionWheel (std::unique_ptr<CogSelect>& wheel, LedToolButton& button, const juce::Array<CogSelect::Option>& options, bool wrapAround, const juce::String& caption);
    static void paintColourSwatch (LedToolButton& button, int paletteIndex);

    // Wheels and help.
    void closeWheelsExcept (CogSelect* keep, ThemeSelect* keepTheme);
    void repositionWheels();
    std::vector<CogSelect*> wheelsInClosingOrder() const;
    CogSelect* wheelOf (const juce::Component* button) const;
    void trackTool (juce::Component& button, const char* name, const juce::String& text);
    void trackTool (juce::Component& button, const char* name, std::function<juce::String()> tooltip);
    void registerTrackedTool (juce::Component& button, const char* name, std::function<juce::String()> tooltip);
    const TrackedTool* findTrackedTool (const juce::Component* component) const;
    void showHelpFor (juce::Component& component);
    void helpClicked();

    // Sources and colours.
    void sourceClicked (SignalSource source);
    LedToolButton* sourceButtonFor (SignalSource source) const;
    const SourceButton* findSourceButton (const juce::Component* component) const;
    void showFftColour (int paletteIndex);
    void fftColourWheelChanged (int paletteIndex);
    bool sideUnavailable() const;

    // Right strip.
    void layersClicked();
    void snapshotsClicked();
    void updatePointsButton (int pointScaleRow);
    void updateDrawingModeButton (int drawingMode);
    void updateSnapshotOpacityButton (int step);
    void reportSelectionOptionChange (const std::function<void (int)>& callback, int value);
    void setSelectionOptionsVisible (bool stroke, bool meter, bool snapshot);
    void beginSelectionOptionsSync();
    void endSelectionOptionsSync();
    void lightNoteButton();

    // An empty callback is skipped.
    template <typename Callback, typename... Args>
    static void callIfSet (const Callback& callback, Args&&... args)
    {
        if (callback != nullptr)
            callback (std::forward<Args> (args)...);
    }

    SpectrumDisplayMode& displayMode;
    NotchToolbar leftStrip{ 1, true };
    NotchToolbar rightStrip{ 1, false };

    // Buttons, owned by the strips.
    LedToolButton* fftButton = nullptr;
    LedToolButton* fftColourButton = nullptr;
    LedToolButton* rtaButton = nullptr;
    LedToolButton* bandsButton = nullptr;
    LedToolButton* windowButton = nullptr;
    LedToolButton* bandColourButton = nullptr;
    LedToolButton* tiltButton = nullptr;
    LedToolButton* referenceCurveButton = nullptr;
    std::array<SourceButton, signalSourceCount> sourceButtons{}; // in strip order: St, L, R, M, S
    LedToolButton* monitoringButton = nullptr;
    LedToolButton* layersButton = nullptr;
    LedToolButton* snapshotsButton = nullptr;
    LedToolButton* holdButton = nullptr;
    LedToolButton* selectButton = nullptr;
    LedToolButton* measureButton = nullptr;
    LedToolButton* pencilButton = nullptr;
    LedToolButton* snapButton = nullptr;
    LedToolButton* strokeColourButton = nullptr;
    LedToolButton* meterColourButton = nullptr;
    LedToolButton* pointsButton = nullptr;
    LedToolButton* drawingModeButton = nullptr;
    LedToolButton* snapshotOpacityButton = nullptr;
    LedToolButton* snapshotColourButton = nullptr;
    LedToolButton* noteButton = nullptr;
    LedToolButton* deleteButton = nullptr;
    LedToolButton* appearanceButton = nullptr;
    LedToolButton* helpButton = nullptr;
    Notch* selectionOptionsNotch = nullptr;

    int bandResolutionIndex = AnalysisChoices::defaultBandResolutionRow;
    int drWindowIndex = AnalysisChoices::defaultDrWindowRow;
    int tiltIndex = AnalysisChoices::defaultTiltRow;
    int layerCount = -1;
    int snapshotCount = -1;
    int strokeColourIndex = 0;
    int strokePointsIndex = StrokeGeometry::defaultPointScaleRow;
    int strokeDrawingMode = 0;
    int meterColourIndex = 0;
    int snapshotOpacityIndex = 0;
    int snapshotColourIndex = 0;
    int fftColourIndex = AnnotationModel::defaultTraceColourIndex;
    int bandColourIndex = AnnotationModel::defaultTraceColourIndex;
    std::array<int, signalSourceCount> sourceColourIndices{ 1, 1, 1, 1, 1 }; // by SignalSource
    SignalSource signalSource = SignalSource::stereo;
    bool fftColourSyncing = false;
    // The band resolution, DR window and tilt wheels being set to what the processor holds: they
    // report only what the user turns. The processor's parameter may already have moved on when
    // the wheel shows an older row, and a report would send that row to the host as an edit.
    bool parameterWheelsSyncing = false;

    // The palette drag on a source button.
    LedToolButton* dragButton = nullptr;
    SignalSource dragSource = SignalSource::stereo;
    float dragStartY = 0.0f; // in the button's coordinates
    int dragStartColourIndex = 0;
    bool dragging = false;

    bool syncingOptions = false;
    bool beginEditArmed = false;

    std::unique_ptr<CogSelect> bandsWheel, windowWheel, tiltWheel, strokeColourWheel, pointsWheel, drawingModeWheel,
        meterColourWheel, snapshotOpacityWheel, snapshotColourWheel, fftColourWheel, bandColourWheel;
    std::unique_ptr<ThemeSelect> themeSelect;

    std::vector<TrackedTool> trackedTools;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerToolbars)
};
