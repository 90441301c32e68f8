#include "editor/AnalyzerToolbarsTestRig.h"
#include "window/TestWindow.h"

#include "editor/ToolHelpTexts.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

// The toolbars in a real window at the editor's default size, driven by the server's pointer:
// JUCE's peer hit-tests every move, press and release, sends enter and exit, and routes drags
// to the pressed button and its mouse listeners, as in a host.

namespace
{
using Log = std::vector<std::string>;

// A plot stand-in under the toolbars, as the editor stacks them.
struct Scene : juce::Component
{
    Scene()
    {
        setSize (900, 568);
        setOpaque (true);
        addAndMakeVisible (rig.toolbars);
        rig.toolbars.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }

    AnalyzerToolbarsRig rig;
};

// Hears every event that JUCE delivers anywhere in the scene, so that a test can wait until the
// server's pointer events have arrived: on a loaded machine they can take a while.
struct EventProbe : juce::MouseListener
{
    explicit EventProbe (juce::Component& sceneToWatch)
        : scene (sceneToWatch)
    {
        scene.addMouseListener (this, true);
    }

    ~EventProbe() override { scene.removeMouseListener (this); }

    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
    void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        seen (e);
        ++presses;
    }
    void mouseUp (const juce::MouseEvent& e) override
    {
        seen (e);
        ++releases;
    }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelSteps; }

    void seen (const juce::MouseEvent& e) { position = e.getEventRelativeTo (&scene).position; }

    juce::Component& scene;
    juce::Point<float> position{ -1.0f, -1.0f };
    int presses = 0, releases = 0, wheelSteps = 0;
};

struct ToolbarsWindow
{
    ToolbarsWindow()
    {
        moveTo (plotCentre);
        rig.takeLog();
    }

    juce::Point<float> centreOf (const juce::String& name) { return rig.boundsOf (name).toFloat().getCentre(); }

    // Each step returns once JUCE has delivered its event. A move that the loaded server has not
    // reported after a while is made again by way of the next pixel.
    void moveTo (juce::Point<float> at)
    {
        const auto arrived = [&] { return probe.position.getDistanceFrom (at) < 0.5f; };

        for (int attempt = 0; attempt < 5 && ! arrived(); ++attempt)
        {
            if (attempt > 0)
                window.move (at + juce::Point<float> (1.0f, 0.0f));

            window.move (at);
            TestWindow::waitFor (arrived, attempt < 4 ? 500 : Waiting::hangMs); // the last as long as only a hang takes
        }

        EXPECT_TRUE (arrived()) << at.toString();
    }

    void pressAt (juce::Point<float> at)
    {
        moveTo (at);
        const auto before = probe.presses;
        window.press (at);
        EXPECT_TRUE (TestWindow::waitFor ([&] { return probe.presses > before; }));
    }

    void releaseAt (juce::Point<float> at)
    {
        moveTo (at);
        const auto before = probe.releases;
        window.release (at);
        EXPECT_TRUE (TestWindow::waitFor ([&] { return probe.releases > before; }));
    }

    void clickAt (juce::Point<float> at)
    {
        pressAt (at);
        releaseAt (at);
    }

    void notchAt (juce::Point<float> at, bool up)
    {
        moveTo (at);
        const auto before = probe.wheelSteps;
        window.wheelNotch (at, up);
        EXPECT_TRUE (TestWindow::waitFor ([&] { return probe.wheelSteps > before; }));
    }

    void hover (const juce::String& name) { moveTo (centreOf (name)); }
    void click (const juce::String& name) { clickAt (centreOf (name)); }
    void wheelNotch (const juce::String& name, bool up) { notchAt (centreOf (name), up); }

    // A press on the button, moves by these vertical offsets, and a release at the last one.
    void drag (const juce::String& name, const std::vector<float>& offsets)
    {
        const auto at = centreOf (name);
        pressAt (at);
        auto last = at;

        for (const auto dy : offsets)
            moveTo (last = at + juce::Point<float> (0.0f, dy));

        releaseAt (last);
    }

    // Until the wheel has turned to an option chosen from outside.
    void waitForWheel (const juce::String& name)
    {
        auto& wheel = rig.wheel (name).getWheel();
        ASSERT_TRUE (TestWindow::waitFor ([&] { return ! wheel.isTurnRunning(); }));
    }

    // The log without the tips hidden by leaving a tool on the way.
    Log takeActions()
    {
        auto log = rig.takeLog();
        log.erase (std::remove (log.begin(), log.end(), "hideTip"), log.end());
        return log;
    }

    static constexpr juce::Point<float> plotCentre{ 450.0f, 300.0f };
    static constexpr std::pair<SignalSource, const char*> sourceButtonNames[]{ { SignalSource::stereo, "Stereo" }, { SignalSource::left, "Left" }, { SignalSource::right, "Right" }, { SignalSource::mid, "Mid (M)" }, { SignalSource::side, "Side (S)" } };

    ScopedThemeArrangement theme;
    Scene scene;
    AnalyzerToolbarsRig& rig = scene.rig;
    EventProbe probe{ scene };
    TestWindow window{ scene };
};
} // namespace

TEST (AnalyzerToolbarsWindow, ClicksReportThroughTheirCallbacks)
{
    ToolbarsWindow w;
    ASSERT_TRUE (w.window.isShowing());

    const struct
    {
        const char* button;
        Log reports;
    } clicks[] = {
        { "Hold", { "hold on" } },
        { "Hold", { "hold off" } },
        { "Select", { "tool select" } },
        { "Measure", { "tool measure" } },
        { "Measure", { "tool measure" } }, // also on the tool already active
        { "Pencil", { "tool pencil" } },
        { "Snap", { "snap" } },
        { "Reference Curve", { "referenceCurve on" } },
        { "Reference Curve", { "referenceCurve off" } },
        { "Monitoring", { "monitoring off" } },
        { "Left", { "source 0" } },
        { "Mid (M)", { "source 2" } },
        { "Stereo", { "source 4" } },
        { "Layers", { "layers on", "snapshots off" } }, // also when Snapshots was off
        { "Snapshots", { "snapshots on", "layers off" } },
        { "Layers", { "layers on", "snapshots off" } },
        { "Layers", { "layers off" } },
        { "Snapshots", { "snapshots on", "layers off" } },
        { "Snapshots", { "snapshots off" } },
    };

    for (const auto& c : clicks)
    {
        w.click (c.button);
        EXPECT_EQ (w.takeActions(), c.reports) << c.button;
    }

    EXPECT_FALSE (w.rig.button ("Layers").getToggleState());
    EXPECT_TRUE (w.rig.button ("Stereo").getToggleState());
    EXPECT_FALSE (w.rig.button ("Mid (M)").getToggleState());
    EXPECT_TRUE (w.rig.button ("Pencil").getToggleState());

    // A double click is two clicks.
    const auto measure = w.centreOf ("Measure");
    w.clickAt (measure);
    w.clickAt (measure);
    EXPECT_EQ (w.takeActions(), (Log{ "tool measure", "tool measure" }));

    // The selection's Note and Delete.
    const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (2), 4, 0);
    w.rig.toolbars.showStrokeOptions (&stroke);
    w.click ("Note");
    w.click ("Delete");
    EXPECT_EQ (w.takeActions(), (Log{ "note", "delete" }));
}

TEST (AnalyzerToolbarsWindow, DisplayLayerTogglesTellTheDisplayModeOnlyOfChanges)
{
    ToolbarsWindow w;
    auto& mode = w.rig.displayMode;

    w.click ("FFT");
    EXPECT_TRUE (mode.fftVisible);
    EXPECT_EQ (w.rig.displayModeNotifications, 1);

    w.click ("RTA");
    EXPECT_FALSE (mode.bandsVisible);
    EXPECT_EQ (w.rig.displayModeNotifications, 2);
    EXPECT_FALSE (w.rig.button ("Bands").isEnabled());
    w.click ("RTA");
    EXPECT_TRUE (w.rig.button ("Bands").isEnabled());
    EXPECT_EQ (w.rig.displayModeNotifications, 3);

    // A toggle state equal to the stored flag changes nothing.
    mode.fftVisible = false; // changed elsewhere without telling; the button is still on
    w.click ("FFT");
    EXPECT_FALSE (w.rig.button ("FFT").getToggleState());
    EXPECT_EQ (w.rig.displayModeNotifications, 3);
    w.click ("FFT");
    EXPECT_TRUE (mode.fftVisible);
    EXPECT_EQ (w.rig.displayModeNotifications, 4);
    EXPECT_TRUE (w.takeActions().empty());
}

TEST (AnalyzerToolbarsWindow, WheelGesturesReportTheOptionIds)
{
    ToolbarsWindow w;

    const struct
    {
        const char* button;
        std::vector<float> drag; // empty: one wheel notch
        bool up;
        Log reports;
    } gestures[] = {
        { "Bands", { 5.0f, 10.0f, 20.0f }, false, { "bandResolution 2", "bandResolution 3" } },
        { "Window", {}, false, { "drWindow 3" } },
        { "Window", {}, true, { "drWindow 2" } },
        // Tilt's wheel runs 4.5, 3.0, flat: dragging up from flat steepens it.
        { "Tilt", { -5.0f, -10.0f, -20.0f }, false, { "tilt 1", "tilt 2" } },
        { "Tilt", {}, false, { "tilt 1" } },
        { "FFT colour", {}, false, { "fftColour 2" } },
        { "FFT colour", {}, true, { "fftColour 1" } },
        { "FFT colour", {}, true, { "fftColour 0" } },
        { "FFT colour", {}, true, { "fftColour 9" } }, // colours wrap
        { "Band colour", { 10.0f }, false, { "bandColour 2" } },
        { "Bands", { 2.0f }, false, {} }, // a click: pins the wheel
    };

    for (const auto& g : gestures)
    {
        if (g.drag.empty())
            w.wheelNotch (g.button, g.up);
        else
            w.drag (g.button, g.drag);

        EXPECT_EQ (w.takeActions(), g.reports) << g.button;
    }

    EXPECT_TRUE (w.rig.wheel ("Bands").isPinned());
    EXPECT_FALSE (w.rig.wheel ("Tilt").isPinned()) << "a drag swallows the click";
    EXPECT_EQ (w.rig.toolbars.getSourceColourIndex (SignalSource::stereo), 9) << "the FFT colour is the current source's";
    EXPECT_EQ (w.rig.button ("Stereo").getSwatchColour(), AnnotationModel::paletteColour (9));
    EXPECT_EQ (w.rig.toolbars.getBandColourIndex(), 2);
}

TEST (AnalyzerToolbarsWindow, SelectionOptionGesturesOpenOneEditEach)
{
    ToolbarsWindow w;
    auto& t = w.rig.toolbars;

    const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (3), 4, 0);
    t.showStrokeOptions (&stroke);
    w.waitForWheel ("Stroke colour"); // a drag starts from the wheel's angle of the moment

    // Three colours in one drag: one edit, then each value.
    w.drag ("Stroke colour", { 10.0f, 20.0f, 30.0f });
    EXPECT_EQ (w.takeActions(), (Log{ "beginEdit", "strokeColour 4", "strokeColour 5", "strokeColour 6" }));

    // Every mouse-wheel step is an edit of its own. The point scales run 16-fold down to 1/16.
    w.wheelNotch ("Points", false);
    w.wheelNotch ("Points", false);
    EXPECT_EQ (w.takeActions(), (Log{ "beginEdit", "strokePoints 3", "beginEdit", "strokePoints 2" }));
    EXPECT_EQ (w.rig.button ("Points").getGlyph(), "1/4");

    w.drag ("Drawing mode", { 10.0f });
    EXPECT_EQ (w.takeActions(), (Log{ "beginEdit", "drawingMode 1" }));

    // A press that changes nothing arms the edit, and the next sync disarms it.
    w.click ("Drawing mode");
    t.showStrokeOptions (&stroke);
    EXPECT_TRUE (w.takeActions().empty());

    const auto meter = AnalyzerToolbarsRig::measurement (AnnotationModel::paletteColour (5));
    t.showMeasurementOptions (&meter);
    w.wheelNotch ("Meter colour", false);
    EXPECT_EQ (w.takeActions(), (Log{ "beginEdit", "meterColour 6" }));

    const auto snapshot = AnalyzerToolbarsRig::snapshot (AnnotationModel::paletteColour (8), 2);
    t.showSnapshotOptions (snapshot.get());
    w.waitForWheel ("Snapshot colour");
    w.wheelNotch ("Snapshot opacity", false); // the wheel runs 5% up to 100%
    w.drag ("Snapshot colour", { -10.0f });
    EXPECT_EQ (w.takeActions(), (Log{ "beginEdit", "snapshotOpacity 1", "beginEdit", "snapshotColour 7" }));
    EXPECT_EQ (w.rig.button ("Snapshot opacity").getGlyph(), "75");
}

TEST (AnalyzerToolbarsWindow, SourceButtonPaletteDragSteps)
{
    ToolbarsWindow w;
    auto& t = w.rig.toolbars;

    // A press on "Left" (colour 1) and one move by dy: below 3 px a click; from 3 px the source is
    // chosen once and its colour walks one palette step per 10 px, halves to even.
    const struct
    {
        float dy;
        Log reports;
        int colour;
    } rows[] = {
        { 2.0f, { "source 0" }, 1 }, // the click chooses it
        { 3.0f, { "source 0" }, 1 }, // round (0.3) = 0; the click is swallowed
        { -5.0f, { "source 0" }, 1 },
        { 15.0f, { "source 0", "fftColour 3" }, 3 }, // 1.5 -> 2
        { 25.0f, { "source 0", "fftColour 3" }, 3 }, // 2.5 -> 2
        { -15.0f, { "source 0", "fftColour 9" }, 9 },
        { -25.0f, { "source 0", "fftColour 9" }, 9 },
    };

    for (const auto& row : rows)
    {
        t.setSignalSource (SignalSource::stereo);
        t.setSourceColourIndex (SignalSource::left, 1);
        w.drag ("Left", { row.dy });

        EXPECT_EQ (w.takeActions(), row.reports) << row.dy;
        EXPECT_EQ (t.getSignalSource(), SignalSource::left);
        EXPECT_EQ (t.getSourceColourIndex (SignalSource::left), row.colour) << row.dy;
        EXPECT_EQ (w.rig.button ("Left").getSwatchColour(), AnnotationModel::paletteColour (row.colour));
        EXPECT_EQ (t.getFftColourIndex(), row.colour);
        EXPECT_EQ (t.getSourceColourIndex (SignalSource::stereo), 1) << "the other sources keep theirs";
    }

    // Several moves in one drag: the source once, each step as it is passed.
    t.setSignalSource (SignalSource::stereo);
    w.drag ("Right", { 3.0f, 8.0f, 16.0f, 26.0f });
    EXPECT_EQ (w.takeActions(), (Log{ "source 1", "fftColour 2", "fftColour 3", "fftColour 4" }));
}

TEST (AnalyzerToolbarsWindow, SideSourceWhileTheInputIsMono)
{
    ToolbarsWindow w;
    auto& t = w.rig.toolbars;

    const struct
    {
        const char* description;
        bool sideDisabled;   // refreshSideAvailability saw a mono input
        bool monoNow;        // isSideUnavailable answers true at the click
        SignalSource before; // the current source
        bool drag;           // a 15 px palette drag instead of a click
        Log reports;
        SignalSource lit; // the source button lit afterwards
    } rows[] = {
        { "stereo input", false, false, SignalSource::stereo, false, { "source 3" }, SignalSource::side },
        { "input became mono, click", false, true, SignalSource::stereo, false, {}, SignalSource::stereo },
        { "input became mono, click from left", false, true, SignalSource::left, false, {}, SignalSource::left },
        { "input became mono, click from mid", false, true, SignalSource::mid, false, {}, SignalSource::mid },
        { "input became mono, drag", false, true, SignalSource::stereo, true, {}, SignalSource::stereo },
        { "stereo input, drag", false, false, SignalSource::stereo, true, { "source 3", "fftColour 3" }, SignalSource::side },
        { "mono at start: disabled, click", true, true, SignalSource::stereo, false, {}, SignalSource::stereo },
        { "mono at start: disabled, drag", true, true, SignalSource::stereo, true, {}, SignalSource::stereo },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        w.rig.sideUnavailable = row.sideDisabled;
        t.refreshSideAvailability();
        w.rig.sideUnavailable = row.monoNow;
        t.setSourceColourIndex (SignalSource::side, 1);
        t.setSignalSource (row.before);

        if (row.drag)
            w.drag ("Side (S)", { 15.0f });
        else
            w.click ("Side (S)");

        EXPECT_EQ (w.takeActions(), row.reports);

        for (const auto& [source, name] : ToolbarsWindow::sourceButtonNames)
            EXPECT_EQ (w.rig.button (name).getToggleState(), source == row.lit) << name;

        if (row.reports.empty())
        {
            EXPECT_EQ (t.getSourceColourIndex (SignalSource::side), 1);
        }
    }
}

TEST (AnalyzerToolbarsWindow, HelpShowsEachToolsTipWhileOn)
{
    ToolbarsWindow w;

    // Help off: no tip, but leaving a tool still hides one.
    w.moveTo (w.centreOf ("Hold"));
    w.moveTo (ToolbarsWindow::plotCentre);
    EXPECT_EQ (w.rig.takeLog(), (Log{ "hideTip" }));

    // Help switched on over itself finds no tracked tool under the pointer.
    w.moveTo (w.centreOf ("Help"));
    w.rig.takeLog();
    w.click ("Help");
    EXPECT_TRUE (w.rig.button ("Help").getToggleState());
    EXPECT_EQ (w.rig.takeLog(), (Log{ "hideTip" }));

    const struct
    {
        const char* button;
        const char* title;
        juce::String text;
    } tips[] = {
        { "Hold", "Hold", ToolHelpTexts::fixedText ("Hold") },
        { "Bands", "Band resolution", ToolHelpTexts::bandResolution (1) },
        { "Monitoring", "Input monitoring", ToolHelpTexts::fixedText ("Input monitoring") },
        { "Tilt", "Spectral tilt", ToolHelpTexts::spectralTilt (0) },
        { "Appearance", "Appearance", "Set your theme colour to light, dark or system to follow your current system  theme." },
    };

    for (const auto& tip : tips)
    {
        w.moveTo (w.centreOf (tip.button));
        EXPECT_EQ (w.rig.takeLog(), (Log{ std::string ("showTip ") + tip.title })) << tip.button;
        EXPECT_EQ (w.rig.tipTool, w.rig.toolbars.getButton (tip.button));
        EXPECT_EQ (w.rig.tipName, tip.title);
        EXPECT_EQ (w.rig.tipText, tip.text);
        w.moveTo (ToolbarsWindow::plotCentre);
        EXPECT_EQ (w.rig.takeLog(), (Log{ "hideTip" }));
    }

    EXPECT_TRUE (ToolHelpTexts::fixedText ("Hold").containsChar ((juce::juce_wchar) 0x2014));
    EXPECT_TRUE (ToolHelpTexts::bandResolution (1).contains ("split: 1/3 Octave (31 bands). Drag"));

    // Off again: entering a tool shows nothing.
    w.click ("Help");
    EXPECT_FALSE (w.rig.button ("Help").getToggleState());
    w.rig.takeLog();
    w.moveTo (w.centreOf ("Snap"));
    EXPECT_TRUE (w.rig.takeLog().empty());
}

TEST (AnalyzerToolbarsWindow, PressesCloseTheOtherWheels)
{
    ToolbarsWindow w;
    auto& t = w.rig.toolbars;
    const auto stroke = AnalyzerToolbarsRig::stroke (AnnotationModel::paletteColour (3), 4, 0);
    t.showStrokeOptions (&stroke);

    const auto pinnedWheel = [&] (const juce::String& name) -> CogSelect& {
        return name == "Appearance" ? t.getThemeSelect().getSelect() : w.rig.wheel (name);
    };

    // The first button's wheel is pinned by a click; then the second button is clicked.
    const struct
    {
        const char* pinned;
        const char* pressed;
        bool firstStaysOpen;
        bool secondPinned;
    } rows[] = {
        { "Bands", "Window", false, true },
        { "Bands", "Hold", false, false },
        { "Tilt", "Stroke colour", false, true },
        { "Stroke colour", "Tilt", false, true },
        { "Band colour", "Left", false, false },
        { "Bands", "Appearance", false, true },
        { "Appearance", "FFT colour", false, true },
        { "Appearance", "Snap", false, false },
        { "Bands", "Help", true, false }, // Help closes nothing
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.pinned) + " then " + row.pressed);
        w.click (row.pinned);
        ASSERT_TRUE (pinnedWheel (row.pinned).isPinned());

        w.click (row.pressed);
        EXPECT_EQ (pinnedWheel (row.pinned).isPinned(), row.firstStaysOpen);

        if (row.secondPinned)
        {
            EXPECT_TRUE (pinnedWheel (row.pressed).isPinned());
        }

        t.closeAllWheels();

        if (juce::String (row.pressed) == "Help")
            w.click ("Help");
    }

    // The editor closes them all when the plot is pressed; hiding the options closes theirs.
    w.click ("Tilt");
    ASSERT_TRUE (w.rig.wheel ("Tilt").isPinned());
    t.closeAllWheels();
    EXPECT_FALSE (w.rig.wheel ("Tilt").shouldShow());

    w.click ("Points");
    t.hideSelectionOptions();
    EXPECT_FALSE (w.rig.wheel ("Points").shouldShow());
}

TEST (AnalyzerToolbarsWindow, BandsTakesNoGestureWhileTheBarsAreHidden)
{
    ToolbarsWindow w;
    w.click ("RTA");
    ASSERT_FALSE (w.rig.button ("Bands").isEnabled());

    w.drag ("Bands", { 5.0f, 20.0f, 40.0f });
    w.wheelNotch ("Bands", false);
    w.click ("Bands");
    EXPECT_TRUE (w.takeActions().empty()) << "no band resolution reaches the host";
    EXPECT_EQ (w.rig.wheel ("Bands").getSelectedId(), 1);
    EXPECT_FALSE (w.rig.wheel ("Bands").shouldShow());

    w.click ("RTA");
    w.wheelNotch ("Bands", false);
    EXPECT_EQ (w.takeActions(), (Log{ "bandResolution 2" }));
}

TEST (AnalyzerToolbarsWindow, AppearanceWheelAppliesAndReportsTheMode)
{
    ToolbarsWindow w;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::light);
    w.rig.toolbars.getThemeSelect().themeChanged(); // follows the mode arranged
    w.click ("Window");
    ASSERT_TRUE (w.rig.wheel ("Window").isPinned());

    w.wheelNotch ("Appearance", false);
    EXPECT_EQ (Theme::getThemeMode(), Theme::ThemeMode::dark);
    EXPECT_FALSE (w.rig.wheel ("Window").isPinned()) << "turning the Appearance wheel closes the others";
    w.wheelNotch ("Appearance", true);
    EXPECT_EQ (Theme::getThemeMode(), Theme::ThemeMode::light);
    EXPECT_EQ (w.takeActions(), (Log{ "themeMode 1", "themeMode 0" }));
}
