#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Where the editor window's views go for a window size and a side-panel slide. Plain arithmetic
// on integer rectangles, so the editor and its tests share one rule; no rectangle has a negative
// size, however small the window.
//
// Any thread (it touches nothing but its arguments).
struct EditorLayout
{
    static constexpr int sidePanelWidthPx = 250;
    static constexpr int levelAxisWidthPx = 28;
    static constexpr int frequencyAxisHeightPx = 34;
    static constexpr int bubbleOverhangPx = 42;    // beyond the plot on either side
    static constexpr int bubbleMarginPx = 4;       // above and below the frequency axis
    static constexpr float optionsBarInset = 1.2f; // the bar stands this many bar widths in from the plot's right

    struct Inputs
    {
        int widthPx = 0;
        int heightPx = 0;
        float slideProgress = 0.0f; // 0 closed, 1 fully open
        bool hasSidePanel = false;  // a panel is shown or sliding
        int leftStripWidthPx = 36;
        int rightStripWidthPx = 36;
    };

    std::optional<juce::Rectangle<int>> sidePanel; // only while it shows at least one pixel
    juce::Rectangle<int> toolbars;
    juce::Rectangle<int> levelAxis;
    juce::Rectangle<int> frequencyAxis;
    juce::Rectangle<int> plot;
    juce::Rectangle<int> bubbles;

    static EditorLayout compute (const Inputs& inputs);

    // The tool options bar inside the plot's right edge, level with the Hold button (whose centre
    // the toolbars know only once they are laid out; -1 without one puts the bar at the top).
    static juce::Rectangle<int> optionsBarBounds (juce::Rectangle<int> plot, int barWidthPx, int barHeightPx, int holdButtonCentreY);

    // How far the side panel reaches into the window at a slide progress, in whole pixels.
    static int sidePanelReachPx (float slideProgress);
};
