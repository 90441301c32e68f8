/*
 * A test rig that owns a display mode and the toolbars built on it, and replaces each toolbar
 * callback with one that appends a text line to a log, so a test can compare takeLog() with the
 * lines it expects. The questions the toolbars ask through callbacks (is a note open, is the side
 * source unavailable) read plain fields that a test sets beforehand. A chosen source is logged and
 * then set back on the toolbars. The rig listens to the display mode from construction to
 * destruction and counts its notifications, while static helpers build the stroke, measurement and
 * snapshot objects that the option panels show.
 */
#pragma once

#include "document/AnnotationModel.h"
#include "document/SpectrumDisplayMode.h"
#include "editor/AnalyzerToolbars.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// The toolbars on a display mode, with every callback writing one line to a log, and the editor's
// answer to a chosen source (it makes the source current) in place.
//
// Message thread only.
struct AnalyzerToolbarsRig : SpectrumDisplayMode::Listener
{
    explicit AnalyzerToolbarsRig (int width = 900, int height = 568)
    {
        // Registered before anything can change the mode, so every notification is counted.
        displayMode.addListener (this);
        toolbars.setSize (width, height);
        installCallbacks();
    }

    // Removed here because the display mode outlives this body and would otherwise keep a pointer
    // to a destroyed listener.
    ~AnalyzerToolbarsRig() override { displayMode.removeListener (this); }

    void displayModeChanged() override { ++displayModeNotifications; }

    void installCallbacks()
    {
        auto& t = toolbars;
        // Builds int callbacks that log the label and value: number ("tilt") given 2 writes "tilt
        // 2".
        const auto number = [this] (const char* what) {
            return [this, what] (int value) { write (what + std::string (" ") + std::to_string (value)); };
        };
        const auto flag = [this] (const char* what) {
            return [this, what] (bool value) { write (what + std::string (value ? " on" : " off")); };
        };
        const auto event = [this] (const char* what) { return [this, what] { write (what); }; };

        // Any mode other than select or pencil is logged as "measure".
        t.onToolChosen = [this] (ToolMode mode) { write (std::string ("tool ") + (mode == ToolMode::select ? "select" : mode == ToolMode::pencil ? "pencil"
                                                                                                                                                 : "measure")); };
        t.onSnap = event ("snap");
        t.onBandResolutionChosen = number ("bandResolution");
        t.onDrWindowChosen = number ("drWindow");
        t.onTiltChosen = number ("tilt");
        t.onHoldToggled = flag ("hold");
        t.onMonitoringToggled = flag ("monitoring");
        t.onStrokeColourChosen = number ("strokeColour");
        t.onStrokePointsChosen = number ("strokePoints");
        t.onDrawingModeChosen = number ("drawingMode");
        t.onMeterColourChosen = number ("meterColour");
        t.onSnapshotOpacityChosen = number ("snapshotOpacity");
        t.onSnapshotColourChosen = number ("snapshotColour");
        t.onFftColourChosen = number ("fftColour");
        t.onBandColourChosen = number ("bandColour");
        t.onBeginEdit = event ("beginEdit");
        t.onNoteToggled = event ("note");
        // Read at each call, so a test can flip noteOpen between gestures.
        t.isNoteOpen = [this] { return noteOpen; };
        t.onDelete = event ("delete");
        t.onSourceChosen = [this] (SignalSource source) {
            write ("source " + std::to_string ((int) source));
            // Logged first and then applied, so the log shows the choice even when setSignalSource
            // changes the lit button.
            toolbars.setSignalSource (source); // as the editor answers
        };
        // Like isNoteOpen, read when the toolbars ask, so tests can set it after
        // refreshSideAvailability.
        t.isSideUnavailable = [this] { return sideUnavailable; };
        t.onReferenceCurveToggled = flag ("referenceCurve");
        t.onLayersToggled = flag ("layers");
        t.onSnapshotsToggled = flag ("snapshots");
        // The tool, name and text are kept so a test can check which button asked for the tip and
        // what it showed.
        t.onShowHelpTip = [this] (juce::Component& tool, const juce::String& name, const juce::String& text) {
            write ("showTip " + name.toStdString());
            tipTool = &tool;
            tipName = name;
            tipText = text;
        };
        t.onHideHelpTip = event ("hideTip");
        t.onThemeModeChosen = [this] (Theme::ThemeMode mode) { write ("themeMode " + std::to_string ((int) mode)); };
    }

    void write (const std::string& line) { log.push_back (line); }

    // Returns the lines so far and leaves the log empty, so each check sees only what followed the
    // previous take.
    std::vector<std::string> takeLog() { return std::exchange (log, {}); }

    LedToolButton& button (const juce::String& name)
    {
        auto* b = toolbars.getButton (name);
        jassert (b != nullptr);
        return *b;
    }

    CogSelect& wheel (const juce::String& buttonName)
    {
        auto* w = toolbars.getWheelSelect (buttonName);
        jassert (w != nullptr);
        return *w;
    }

    // The button's bounds in the toolbars' coordinates.
    juce::Rectangle<int> boundsOf (const juce::String& name) { return toolbars.getLocalArea (&button (name), button (name).getLocalBounds()); }

    // Shown by the layout: the button and every parent up to the toolbars are visible.
    bool laidOutVisible (const juce::String& name)
    {
        // Stops at the toolbars, so the toolbars' own visibility is not checked, only that of the
        // button and the components between.
        for (juce::Component* c = &button (name); c != nullptr && c != &toolbars; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }

    static FreehandStroke stroke (juce::Colour colour, int pointScale, int drawingMode)
    {
        FreehandStroke s;
        s.colour = colour;
        s.pointScale = pointScale;
        s.drawingMode = drawingMode;
        return s;
    }

    static FrequencyMeasurement measurement (juce::Colour colour)
    {
        FrequencyMeasurement m;
        m.colour = colour;
        return m;
    }

    static std::unique_ptr<AnnotationSnapshot> snapshot (juce::Colour colour, int opacityStep)
    {
        auto s = std::make_unique<AnnotationSnapshot>();
        s->colour = colour;
        s->opacity = opacityStep;
        return s;
    }

    SpectrumDisplayMode displayMode;
    // Declared after displayMode so that the mode exists when the toolbars are built with it.
    AnalyzerToolbars toolbars{ displayMode };
    std::vector<std::string> log;
    int displayModeNotifications = 0;
    bool noteOpen = false;
    bool sideUnavailable = false;
    juce::Component* tipTool = nullptr;
    juce::String tipName, tipText;
};
