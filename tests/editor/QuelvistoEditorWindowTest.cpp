#include "window/TestWindow.h"

#include "editor/EditorTestRig.h"
#include "host/ScreenGrab.h"
#include "support/Pictures.h"
#include "support/ThemedPictures.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

// The editor in a real window: the pointer goes through the X server, so JUCE's hit-testing
// decides which part hears a click, and the side-panel slide runs on the display refresh.
namespace
{
struct EditorWindow
{
    EditorWindow()
        : window (*rig.editor)
    {
        TestWindow::waitFor ([this] { return ! rig.editor->isResizePauseRunning(); });
    }

    QuelvistoEditor& editor() { return *rig.editor; }

    juce::Point<float> centreOf (juce::Component& part)
    {
        return editor().getLocalArea (&part, part.getLocalBounds()).toFloat().getCentre();
    }

    LedToolButton& button (const char* name)
    {
        auto* b = editor().getToolbars().getButton (name);
        jassert (b != nullptr);
        return *b;
    }

    // A click that returns once JUCE has handled both the press and the release, however long a
    // busy message thread takes to get to them, and no later: a slide the click starts has taken
    // no refresh yet.
    void clickAtOnce (juce::Point<float> at)
    {
        window.move (at);
        XServer::pressButton (1);
        TestWindow::waitFor ([] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
        XServer::releaseButton (1);
        TestWindow::waitFor ([] { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
    }

    void clickAt (juce::Point<float> at)
    {
        clickAtOnce (at);
        TestWindow::settle (30);
    }

    void click (const char* buttonName) { clickAt (centreOf (button (buttonName))); }
    void clickOnce (const char* buttonName) { clickAtOnce (centreOf (button (buttonName))); }

    void releaseAt (juce::Point<float> at)
    {
        window.release (at);
        TestWindow::waitFor ([] { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
        TestWindow::settle (30);
    }

    // A click that does not aim: a button of the right strip moves while a panel slides.
    void clickWithoutPointer (const char* buttonName)
    {
        button (buttonName).triggerClick();
        TestWindow::waitFor ([this] { return editor().isSlideRunning(); });
    }

    // A point of the plot, in the editor's coordinates, by fractions of its width and height.
    juce::Point<float> plotPoint (float x, float y) const
    {
        const auto plot = rig.editor->getPlotBounds().toFloat();
        return { plot.getX() + x * plot.getWidth(), plot.getY() + y * plot.getHeight() };
    }

    void waitForSlideToEnd()
    {
        TestWindow::waitFor ([this] { return ! editor().isSlideRunning(); });
        TestWindow::settle (30);
    }

    EditorRig rig;
    TestWindow window;
};

struct SlideSample
{
    int refreshes; // since just before the click
    float progress;
    juce::Rectangle<int> panel;
    juce::Rectangle<int> toolbars;
    bool panelVisible;
};

// The slide's refreshes: in a test's window each stands for one refresh of a 60 Hz display, so
// the slide spans as many of them however late a loaded machine delivers them.
constexpr auto slideRefreshes = (int) (QuelvistoEditor::sidePanelSlideMs / TestWindow::refreshStepMs);

// Samples the slide on every message until it ends. Its refreshes are counted from before the
// click that started it, so a sample's count is never below the slide's own.
std::vector<SlideSample> followSlide (QuelvistoEditor& editor, juce::Component& panel, const RefreshCount& refreshes, int refreshesBefore)
{
    std::vector<SlideSample> samples;
    TestWindow::waitFor ([&] {
        samples.push_back ({ refreshes.get() - refreshesBefore, editor.getSlideProgress(), panel.getBounds(), editor.getToolbars().getBounds(), panel.isVisible() });
        return ! editor.isSlideRunning();
    });
    return samples;
}
} // namespace

TEST (QuelvistoEditorWindow, SidePanelsSlideInOverTheirEasedCurveAndSwitchAtOnce)
{
    EditorWindow w;
    auto& e = w.editor();
    const auto width = e.getWidth();
    const RefreshCount refreshes (e);

    const auto before = refreshes.get();
    w.clickOnce ("Layers");
    ASSERT_EQ (e.getCurrentSidePanel(), &e.getLayersPanel());
    const auto samples = followSlide (e, e.getLayersPanel(), refreshes, before);

    // The panel is 250 px wide throughout, its left edge at W - round (progress x 250), and the
    // toolbars end where it begins; the progress only grows, quickly at first.
    auto previous = 0.0f;
    bool sawMidSlide = false;

    for (const auto& s : samples)
    {
        EXPECT_GE (s.progress, previous);
        previous = s.progress;

        if (s.progress <= 0.0f || s.progress >= 1.0f || ! s.panelVisible)
            continue;

        sawMidSlide = true;
        EXPECT_EQ (s.panel.getWidth(), 250);
        EXPECT_EQ (s.panel.getX(), width - juce::roundToInt (s.progress * 250.0f));
        EXPECT_EQ (s.toolbars.getRight(), s.panel.getX());

        if (s.refreshes * TestWindow::refreshStepMs < 100.0)
        {
            EXPECT_LT (s.progress, 0.999f);
        }
    }

    EXPECT_TRUE (sawMidSlide) << samples.size() << " samples";
    EXPECT_GE (samples.back().refreshes, slideRefreshes) << "the slide takes its time";
    EXPECT_FLOAT_EQ (e.getSlideProgress(), 1.0f);
    EXPECT_EQ (e.getLayersPanel().getBounds(), juce::Rectangle<int> (width - 250, 0, 250, e.getHeight()));
    EXPECT_TRUE (e.getLayersPanel().isVisible());
    EXPECT_EQ (e.getPlotBounds().getWidth(), width - 250 - 100);

    // Snapshots while Layers is open: at once, no slide.
    w.click ("Snapshots");
    EXPECT_FALSE (e.isSlideRunning());
    EXPECT_EQ (e.getCurrentSidePanel(), &e.getSnapshotsPanel());
    EXPECT_TRUE (e.getSnapshotsPanel().isVisible());
    EXPECT_FALSE (e.getLayersPanel().isVisible());
    EXPECT_FLOAT_EQ (e.getSlideProgress(), 1.0f);

    // Closing slides it out, the panel current until it is out, and leaves both hidden.
    w.clickOnce ("Snapshots");
    EXPECT_TRUE (e.isSlideRunning());
    EXPECT_EQ (e.getCurrentSidePanel(), &e.getSnapshotsPanel()) << "current while it slides out";
    w.waitForSlideToEnd();

    EXPECT_EQ (e.getCurrentSidePanel(), nullptr);
    EXPECT_FLOAT_EQ (e.getSlideProgress(), 0.0f);
    EXPECT_FALSE (e.getSnapshotsPanel().isVisible());
    EXPECT_FALSE (e.getLayersPanel().isVisible());
    EXPECT_EQ (e.getPlotBounds().getWidth(), width - 100);
}

TEST (QuelvistoEditorWindow, ToggledBackMidSlideTheSlideRestartsFromWhereItWas)
{
    EditorWindow w;
    auto& e = w.editor();
    const RefreshCount refreshes (e);

    w.click ("Layers");
    w.waitForSlideToEnd();
    w.clickOnce ("Layers"); // closing
    TestWindow::waitFor ([&] { return e.getSlideProgress() < 0.5f; });
    const auto turnedAt = e.getSlideProgress();
    ASSERT_GT (turnedAt, 0.0f);
    ASSERT_LT (turnedAt, 1.0f);

    const auto before = refreshes.get();
    w.clickWithoutPointer ("Layers"); // open again
    const auto samples = followSlide (e, e.getLayersPanel(), refreshes, before);

    // The discarded closing never completes: the panel never drops out on the way (it hides only
    // while its reach rounds to no pixel at all).
    for (const auto& s : samples)
    {
        EXPECT_GT (s.progress, 0.0f);
        EXPECT_EQ (s.panelVisible, juce::roundToInt (s.progress * 250.0f) > 0);
    }

    EXPECT_GE (samples.back().refreshes, slideRefreshes) << "a full slide from the turning point";
    EXPECT_FLOAT_EQ (e.getSlideProgress(), 1.0f);
    EXPECT_EQ (e.getCurrentSidePanel(), &e.getLayersPanel());

    // Closing the editor mid-slide drops the slide with it.
    w.clickWithoutPointer ("Layers");
    EXPECT_TRUE (e.isSlideRunning());
}

// Each row is a user action with real pointer events; the check looks at the models, the
// processor's parameters and options, and the display; edits push exactly one undo state, and
// everything else none.
TEST (QuelvistoEditorWindow, CallbacksReachTheModelsTheProcessorAndTheDisplay)
{
    EditorWindow w;
    auto& e = w.editor();
    auto& p = w.rig.processor;
    auto& model = w.rig.model();
    w.rig.settleDisplay (-30.0f, 4);

    struct Row
    {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
        int undoStates; // added to the history by the action
    };

    juce::Colour meterColour;

    const Row rows[] = {
        { "a measure click on the plot", [&] { w.clickAt (w.plotPoint (0.5f, 0.4f)); }, [&] {
              ASSERT_EQ (model.measurements.size(), 1);
              EXPECT_EQ (e.getLayer().getSelectedMeasurement(), model.measurements[0]->id);
              EXPECT_EQ (w.button ("Layers").getBadgeText(), "1");
              EXPECT_TRUE (w.button ("Meter colour").isVisible());
              EXPECT_TRUE (e.getToolOptionsBar().getUndoButton().isEnabled()); }, 1 },
        { "a wheel notch over Meter colour recolours the selected meter in one undo step", [&] {
             meterColour = model.measurements[0]->colour;
             w.window.wheelNotch (w.centreOf (w.button ("Meter colour")), false);
             TestWindow::waitFor ([&] { return model.measurements[0]->colour != meterColour; }); }, [&] {
              EXPECT_NE (model.measurements[0]->colour, meterColour);
              EXPECT_EQ (AnalyzerToolbars::nearestPaletteIndex (model.measurements[0]->colour), e.getToolbars().getWheelSelect ("Meter colour")->getSelectedId()); }, 1 },
        { "a press on the level axis clears the selection", [&] { w.clickAt (w.centreOf (e.getLevelSelector())); }, [&] {
              EXPECT_TRUE (e.getLayer().getSelectedMeasurement().isNull());
              EXPECT_FALSE (w.button ("Meter colour").isVisible()); }, 0 },
        { "a click on the meter's bubble selects it again", [&] { w.clickAt (e.getBubbles().getBubbles()[0].bounds.getCentre() + e.getBubbles().getPosition().toFloat()); }, [&] { EXPECT_EQ (e.getLayer().getSelectedMeasurement(), model.measurements[0]->id); }, 0 },
        { "a press on the frequency axis clears the selection", [&] {
             // Away from the meter's bubble, which covers the axis at its frequency.
             const auto axis = e.getFrequencySelector().getBounds().toFloat();
             w.clickAt ({ axis.getX() + axis.getWidth() * 0.15f, axis.getCentreY() }); }, [&] {
              EXPECT_TRUE (e.getLayer().getSelectedMeasurement().isNull());
              EXPECT_FALSE (w.button ("Meter colour").isVisible()); }, 0 },
        { "the Pencil tool", [&] { w.click ("Pencil"); }, [&] {
              EXPECT_EQ (e.getLayer().getToolMode(), ToolMode::pencil);
              EXPECT_EQ (e.getToolOptionsBar().getWidth(), 97); }, 0 },
        { "a pencil stroke", [&] {
             w.window.press (w.plotPoint (0.2f, 0.6f));
             for (auto x = 0.25f; x < 0.6f; x += 0.05f)
                 w.window.move (w.plotPoint (x, 0.6f - x * 0.2f));
             w.releaseAt (w.plotPoint (0.6f, 0.5f)); }, [&] {
              ASSERT_EQ (model.strokes.size(), 1);
              EXPECT_EQ (e.getLayer().getSelectedStroke(), model.strokes[0]->id);
              EXPECT_EQ (w.button ("Layers").getBadgeText(), "2"); }, 1 },
        { "Snap", [&] { w.click ("Snap"); }, [&] {
              ASSERT_EQ (model.snapshots.size(), 1);
              EXPECT_EQ (model.snapshots[0]->bandCount, 31);
              EXPECT_EQ (model.snapshots[0]->measurements.size(), 1u);
              EXPECT_EQ (model.snapshots[0]->strokes.size(), 1u);
              EXPECT_EQ (e.getLayer().getSelectedSnapshot(), model.snapshots[0]->id);
              EXPECT_EQ (w.button ("Snapshots").getBadgeText(), "1"); }, 1 },
        { "Delete removes the snapshot", [&] { w.click ("Delete"); }, [&] {
              EXPECT_EQ (model.snapshots.size(), 0);
              EXPECT_FALSE (e.getNotePopover().isVisible());
              EXPECT_TRUE (e.getLayer().getSelectedSnapshot().isNull()); }, 1 },
        { "the Select tool", [&] { w.click ("Select"); }, [&] {
              EXPECT_EQ (e.getLayer().getToolMode(), ToolMode::select);
              EXPECT_EQ (e.getToolOptionsBar().getWidth(), 64); }, 0 },
        { "Hold", [&] { w.click ("Hold"); }, [&] {
              EXPECT_TRUE (p.holdFreeze);
              EXPECT_TRUE (e.getSpectrum().isHeld()); }, 0 },
        { "FFT", [&] { w.click ("FFT"); }, [&] { EXPECT_TRUE (p.displayMode.fftVisible); }, 0 },
        { "the Left source", [&] { w.click ("Left"); }, [&] {
              EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::left);
              EXPECT_TRUE (w.button ("Left").getToggleState()); }, 0 },
        { "Reference Curve", [&] { w.click ("Reference Curve"); }, [&] { EXPECT_TRUE (e.getSpectrum().isReferenceCurveVisible()); }, 0 },
        // Its expected response takes the message thread a while: wait for the click to land.
        { "Reference Curve off", [&] { w.click ("Reference Curve"); TestWindow::waitFor ([&] { return ! e.getSpectrum().isReferenceCurveVisible(); }); }, [&] { EXPECT_FALSE (e.getSpectrum().isReferenceCurveVisible()); }, 0 },
        { "Monitoring off", [&] {
             w.click ("Monitoring");
             TestWindow::waitFor ([&] { return ! w.button ("Monitoring").getToggleState(); }); }, [&] {
              EXPECT_FALSE (p.isMonitoring());
              EXPECT_FALSE (w.button ("Monitoring").getToggleState()); }, 0 },
        { "a wheel notch over Band colour", [&] { w.window.wheelNotch (w.centreOf (w.button ("Band colour")), false); TestWindow::settle (50); }, [&] {
              EXPECT_NE (p.bandColourIndex, 1);
              EXPECT_EQ (e.getToolbars().getBandColourIndex(), p.bandColourIndex); }, 0 },
        { "Undo brings the deleted snapshot back", [&] { w.clickAt (w.centreOf (e.getToolOptionsBar().getUndoButton())); }, [&] {
              EXPECT_EQ (model.snapshots.size(), 1);
              EXPECT_EQ (model.strokes.size(), 1);
              EXPECT_TRUE (e.getToolOptionsBar().getRedoButton().isEnabled()); }, 1 }, // the live document, kept for redo
        { "Redo deletes it again", [&] { w.clickAt (w.centreOf (e.getToolOptionsBar().getRedoButton())); }, [&] { EXPECT_EQ (model.snapshots.size(), 0); }, 0 },
        { "a double click on the meter's bubble opens its note", [&] {
             const auto bubble = e.getBubbles().getBubbles()[0].bounds.getCentre() + e.getBubbles().getPosition().toFloat();
             w.clickAt (bubble);
             w.window.secondClick (bubble); }, [&] {
              EXPECT_TRUE (e.getNotePopover().isShowingMeasurement (model.measurements[0]->id));
              EXPECT_TRUE (w.button ("Note").isLit()); }, 0 },
        { "Note again: the click elsewhere closes the note first", [&] { w.click ("Note"); TestWindow::settle (60); }, [&] { EXPECT_FALSE (e.getNotePopover().isVisible()); }, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto before = model.getNumUndoStates();
        row.act();

        EXPECT_EQ (model.getNumUndoStates() - before, row.undoStates);
        row.check();
    }

    EXPECT_GT (w.rig.host.dirtyNotices, 0);
}

TEST (QuelvistoEditorWindow, PanelsAnswerClicksOnTheirRowsAndEyes)
{
    EditorWindow w;
    auto& e = w.editor();
    auto& model = w.rig.model();
    w.rig.addMeasurement (440.0f);
    w.rig.addStroke (100.0f, 1000.0f, -30.0f);
    e.takeSnapshot();
    e.getLayer().clearSelection();

    w.click ("Layers");
    w.waitForSlideToEnd();
    auto& layers = e.getLayersPanel();

    // The header eye hides every layer, with one undo step.
    juce::Point<int> eye;
    for (int x = 0; x < layers.getWidth() && eye.isOrigin(); ++x)
        for (int y = 0; y < 44 && eye.isOrigin(); ++y)
            if (layers.isOverHeaderEye ({ x, y }))
                eye = { x, y };

    ASSERT_FALSE (eye.isOrigin());
    const auto undoStates = model.getNumUndoStates();
    w.clickAt (e.getLocalPoint (&layers, eye.toFloat() + juce::Point<float> (1.0f, 1.0f)));
    EXPECT_FALSE (model.layersVisible);
    EXPECT_EQ (model.getNumUndoStates(), undoStates + 1);

    // A click on the meter's row selects it.
    const auto& rows = layers.getContent().getRows();
    ASSERT_EQ (rows.size(), 4);
    const auto rowPoint = [&] (int row, float x) {
        return e.getLocalPoint (&layers.getContent(), juce::Point<float> (x, (float) rows[row].y + (float) rows[row].height * 0.5f));
    };
    w.clickAt (rowPoint (1, 100.0f));
    EXPECT_EQ (e.getLayer().getSelectedMeasurement(), model.measurements[0]->id);

    // Ticking the stroke's check box: stored, undoable, and the host, which has saved since the
    // eye's click, is told.
    w.rig.savedState();
    const auto notices = w.rig.host.dirtyNotices;
    w.clickAt (rowPoint (3, 14.0f));
    EXPECT_TRUE (model.strokes[0]->completed);
    EXPECT_EQ (model.getNumUndoStates(), undoStates + 2);
    EXPECT_EQ (w.rig.host.dirtyNotices, notices + 1);

    // In the Snapshots panel a double click on the header row opens the note at the plot's centre.
    w.click ("Snapshots");
    auto& snapshots = e.getSnapshotsPanel();
    TestWindow::settle (40);
    ASSERT_TRUE (snapshots.isVisible());
    const auto& header = snapshots.getContent().getRows()[0];
    const auto headerPoint = e.getLocalPoint (&snapshots.getContent(), juce::Point<float> (60.0f, (float) header.y + 12.0f));
    w.clickAt (headerPoint);
    EXPECT_EQ (e.getLayer().getSelectedSnapshot(), model.snapshots[0]->id);
    w.window.secondClick (headerPoint);
    TestWindow::settle (60);
    EXPECT_TRUE (e.getNotePopover().isShowingSnapshot (model.snapshots[0]->id));
    EXPECT_EQ (e.getNotePopover().getBounds(), NotePopover::boundsFor (e.getPlotBounds().getCentre(), e.getLayer().getBounds()));
}

// A click in a side panel leaves the keyboard focus where it was, as the toolbar buttons do: the plot
// still hears Ctrl+Z, and an open note keeps the focus instead of closing and clearing the row's
// new selection.
TEST (QuelvistoEditorWindow, APanelClickLeavesTheKeyboardFocusWhereItWas)
{
    EditorWindow w;
    auto& e = w.editor();
    auto& model = w.rig.model();
    const auto first = w.rig.addMeasurement (100.0f).id;
    const auto second = w.rig.addMeasurement (1000.0f).id;

    w.click ("Layers");
    w.waitForSlideToEnd();
    auto& layers = e.getLayersPanel();
    const auto clickRowOf = [&] (const juce::Uuid& id) {
        const auto& rows = layers.getContent().getRows();
        const auto row = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.measurement != nullptr && r.measurement->id == id; });
        ASSERT_NE (row, rows.end());
        w.clickAt (e.getLocalPoint (&layers.getContent(), juce::Point<float> (60.0f, (float) row->y + (float) row->height * 0.5f)));
    };

    e.getLayer().grabKeyboardFocus(); // as a user's first click on the plot gives it
    TestWindow::waitFor ([&] { return e.getLayer().hasKeyboardFocus (false); });
    clickRowOf (second);
    EXPECT_EQ (e.getLayer().getSelectedMeasurement(), second);
    model.pushUndoState();
    model.findMeasurement (second)->visible = false;
    model.notifyListeners();
    XServer::pressKey ("Control_L");
    XServer::pressKey ("z");
    XServer::releaseKey ("z");
    XServer::releaseKey ("Control_L");
    TestWindow::waitFor ([&] { return model.findMeasurement (second)->visible; });
    EXPECT_TRUE (model.findMeasurement (second)->visible) << "Ctrl+Z after the panel's click";

    layers.onOpenMeasurementNote (first);
    TestWindow::waitFor ([&] { return e.getNotePopover().getTextEditor().hasKeyboardFocus (false); });
    ASSERT_TRUE (e.getNotePopover().isShowingMeasurement (first));
    clickRowOf (second);
    TestWindow::settle (60); // the focus check, had the focus left the note
    EXPECT_EQ (e.getLayer().getSelectedMeasurement(), second);
    EXPECT_TRUE (e.getNotePopover().getTextEditor().hasKeyboardFocus (false));
}

// The whole editor as the window shows it, with annotations and each side panel, in both themes.
class QuelvistoEditorWindowPicture : public ThemedPictureTest
{
};

TEST_P (QuelvistoEditorWindowPicture, WholeEditorWithEachSidePanel)
{
    Theme::setThemeMode (mode());

    EditorWindow w;
    auto& e = w.editor();
    auto& p = w.rig.processor;
    p.displayMode.fftVisible = true;
    p.displayMode.notifyListeners();

    // A spectrum with a slope and a bump, so trace, bars and envelopes show.
    std::vector<float> levels ((size_t) EditorRig::order13Bins);
    for (size_t k = 0; k < levels.size(); ++k)
    {
        const auto hz = (float) k * (float) EditorRig::sampleRateHz / (float) EditorRig::order13FftSize;
        levels[k] = -30.0f - 6.0f * std::log2 (juce::jmax (20.0f, hz) / 100.0f) + 12.0f * std::exp (-std::pow (std::log2 (juce::jmax (1.0f, hz) / 2500.0f), 2.0f) * 4.0f);
    }

    const auto settleOn = [&] (const std::vector<float>& frame) {
        for (int i = 0; i < 40; ++i)
        {
            SpectrumAnalyzerTestAccess::publishFrame (p.mainAnalyzer, frame, EditorRig::order13FftSize);
            SpectrumAnalyzerTestAccess::publishFrame (p.rightAnalyzer, frame, EditorRig::order13FftSize);
            e.getSpectrum().timerCallback();
        }
    };
    settleOn (levels);

    w.clickAt (w.plotPoint (0.55f, 0.3f));
    e.getLayer().getSelectedMeasurement();
    p.annotationModel.measurements[0]->note = "Vocal presence";
    w.click ("Pencil");
    w.window.press (w.plotPoint (0.15f, 0.55f));
    for (auto x = 0.2f; x < 0.45f; x += 0.05f)
        w.window.move (w.plotPoint (x, 0.55f - (x - 0.15f) * 0.6f));
    w.releaseAt (w.plotPoint (0.45f, 0.4f));
    w.click ("Snap");
    p.annotationModel.snapshots[0]->colour = AnnotationModel::paletteColour (2);
    p.annotationModel.notifyListeners();

    // The live spectrum moves on, so the frozen one stands apart from it.
    for (auto& level : levels)
        level -= 14.0f;
    settleOn (levels);

    for (const auto* panel : { "Layers", "Snapshots" })
    {
        w.click (panel);
        w.waitForSlideToEnd();
        TestWindow::settle (200); // the resize pause and the repaints
        Pictures::writePng (e.createComponentSnapshot (e.getLocalBounds()), "editor", "editor-" + themeName() + "-" + juce::String (panel).toLowerCase());
    }

    EXPECT_TRUE (e.getSnapshotsPanel().isVisible());
}

QUELVISTO_IN_BOTH_THEMES (QuelvistoEditorWindowPicture);

// The corner resize grip as the screen shows it, in both themes. A rest of the pointer on a button
// of the Layers panel's header repaints the panel, a region that starts at the panel's left edge;
// the grip over the panel's corner must come out of it as the freshly opened window drew it.
class QuelvistoEditorWindowGrip : public ThemedPictureTest
{
};

TEST_P (QuelvistoEditorWindowGrip, AHoverOnTheLayersHeaderLeavesTheGripAsTheFreshWindowDrewIt)
{
    Theme::setThemeMode (mode());

    EditorWindow w;
    auto& e = w.editor();
    w.click ("Layers");
    w.waitForSlideToEnd();
    auto& layers = e.getLayersPanel();

    const juce::Component* grip = nullptr;
    for (const auto* child : e.getChildren())
        if (dynamic_cast<const juce::ResizableCornerComponent*> (child) != nullptr)
            grip = child;

    ASSERT_NE (grip, nullptr);

    // What the screen shows once the repaints have come: a loaded machine may paint late.
    const auto gripPixels = [grip] {
        const auto area = grip->getScreenBounds();
        const auto grab = [&] { return ScreenGrab::grab (area.getX(), area.getY(), area.getWidth(), area.getHeight()).argb; };
        auto pixels = grab();

        for (int attempt = 0; attempt < 20; ++attempt)
        {
            TestWindow::settle (60);
            auto again = grab();
            const auto steady = again == pixels;
            pixels = std::move (again);

            if (steady)
                break;
        }

        return pixels;
    };

    // The middle of each header button, found as the panel hit-tests it.
    const auto buttonCentre = [&] (const std::function<bool (juce::Point<int>)>& isOver) {
        juce::Rectangle<int> button;
        for (int x = 0; x < layers.getWidth(); ++x)
            for (int y = 0; y < SidePanelRows::headerHeightPx; ++y)
                if (isOver ({ x, y }))
                    button = button.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : button.getUnion ({ x, y, 1, 1 });
        return e.getLocalPoint (&layers, button.getCentre()).toFloat();
    };
    const juce::Point<float> buttons[] = {
        buttonCentre ([&] (juce::Point<int> p) { return layers.isOverHeaderEye (p); }),
        buttonCentre ([&] (juce::Point<int> p) { return layers.isOverHeaderReset (p); }),
    };
    ASSERT_FALSE (buttons[0].isOrigin());
    ASSERT_FALSE (buttons[1].isOrigin());

    // Outside the window, where nothing of it is hovered.
    const auto away = e.getLocalPoint (nullptr, e.getScreenPosition() - juce::Point<int> (30, 30)).toFloat();
    w.window.move (away);
    TestWindow::settle (200);
    const auto fresh = gripPixels();
    ASSERT_EQ (fresh.size(), (size_t) (grip->getWidth() * grip->getHeight()));

    // The fault showed in about half the tries of a user's; eight tries miss it once in 256.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        w.window.move (buttons[attempt % 2]);
        TestWindow::settle (120);
        w.window.move (away);
        TestWindow::settle (120);

        const auto after = gripPixels();
        ASSERT_EQ (after.size(), fresh.size());
        EXPECT_EQ (std::inner_product (after.begin(), after.end(), fresh.begin(), 0, std::plus<>(), std::not_equal_to<>()), 0)
            << "pixels changed after the " << (attempt % 2 == 0 ? "eye" : "reset button") << "'s hover, try " << attempt + 1;
    }
}

QUELVISTO_IN_BOTH_THEMES (QuelvistoEditorWindowGrip);
