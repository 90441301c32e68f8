#include "editor/ToolOptionsBar.h"
#include "window/TestWindow.h"

#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// The bar in a real window, with its mode wheel hosted by the window's content as the editor
// hosts it: the wheel must sit in front of the plot and turn under the pointer.

namespace
{
struct BarScene : juce::Component
{
    BarScene()
    {
        setSize (320, 220);
        setOpaque (true);
        addAndMakeVisible (plot);
        plot.setBounds (getLocalBounds());
        addAndMakeVisible (bar);
        bar.onUndo = [this] { log.push_back (-1); };
        bar.onRedo = [this] { log.push_back (-2); };
        bar.onDefaultModeChosen = [this] (int mode) { log.push_back (mode); };
        bar.setWheelHost (*this);
        bar.setActiveTool (ToolMode::pencil);
        bar.setBounds (320 - 116, 40, bar.getPreferredWidth(), bar.getPreferredHeight());
        bar.repositionWheel();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Point<float> centreOf (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre(); }

    ScopedThemeArrangement theme;
    juce::Component plot;
    ToolOptionsBar bar;
    std::vector<int> log;
};
} // namespace

TEST (ToolOptionsBarWindow, DisabledUndoAndRedoIgnoreClicks)
{
    BarScene scene;
    TestWindow window (scene);
    const auto undo = scene.centreOf (scene.bar.getUndoButton());
    const auto redo = scene.centreOf (scene.bar.getRedoButton());

    scene.bar.setUndoRedoEnabled (false, false);
    window.click (undo);
    window.click (redo);
    EXPECT_TRUE (scene.log.empty());

    scene.bar.setUndoRedoEnabled (true, false);
    window.click (undo);
    window.click (redo);
    scene.bar.setUndoRedoEnabled (false, true);
    window.click (undo);
    window.click (redo);
    EXPECT_EQ (scene.log, (std::vector<int>{ -1, -2 }));
}

TEST (ToolOptionsBarWindow, DragOnTheModeButtonTurnsTheHostedWheel)
{
    BarScene scene;
    TestWindow window (scene);
    auto& wheel = scene.bar.getModeWheel().getWheel();
    const auto at = scene.centreOf (scene.bar.getModeButton());

    window.press (at);
    window.move (at + juce::Point<float> (0, 10));
    window.move (at + juce::Point<float> (0, 20));
    ASSERT_TRUE (TestWindow::waitFor ([&] { return wheel.getOpacity() >= 1.0f; }));

    // Shown in front of the plot, on the host.
    const auto ring = wheel.getHubCentre() + wheel.getPosition().toFloat() + juce::Point<float> (8, -14);
    EXPECT_EQ (scene.getComponentAt (ring), &wheel);
    EXPECT_EQ (scene.log, (std::vector<int>{ 1, 2 })); // every option passed on the way

    window.release (at + juce::Point<float> (0, 20));
    EXPECT_EQ (scene.bar.getDefaultDrawingMode(), 2);
    EXPECT_TRUE (TestWindow::waitFor ([&] { return ! wheel.isVisible(); }));

    // Another tool closes a pinned wheel.
    window.click (at);
    ASSERT_TRUE (scene.bar.getModeWheel().isPinned());
    scene.bar.setActiveTool (ToolMode::select);
    EXPECT_FALSE (scene.bar.getModeWheel().isPinned());
    EXPECT_TRUE (TestWindow::waitFor ([&] { return ! wheel.isVisible(); }));
}
