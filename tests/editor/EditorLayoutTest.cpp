/*
 * Checks the pure geometry EditorLayout::compute gives the editor: from a window size and a
 * side-panel slide progress it returns rectangles for the toolbars, level axis, frequency axis,
 * plot and bubbles strip, plus an optional side panel. A table test pins every rectangle at three
 * sizes. Smaller tests cover how far the panel reaches in whole pixels, windows smaller than the
 * strips, and where the tool options bar stands beside the Hold button.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// One expected layout: the inputs, then each rectangle compute must return. sidePanel is empty
// when no panel is laid out. In the default open row the panel covers 650..900, so the toolbars
// end at 650, the plot is 650 - 64 - 36 = 550 wide and the bubbles 650 - 16 = 634.
struct LayoutCase
{
    const char* name;
    int width, height;
    // 0 is closed and 1 fully open. At 0.5 the panel reaches 125 px, so it starts at 775 but keeps
    // its 250 px width, running past the window's right edge.
    float slideProgress;
    std::optional<Rect> sidePanel;
    Rect toolbars, levelAxis, frequencyAxis, plot, bubbles;
};

// Three window sizes (smallest, default, largest), each with the panels closed, a panel fully
// open and one halfway in.
const LayoutCase layoutCases[] = {
    { "default, closed", 900, 568, 0.0f, std::nullopt, { 0, 0, 900, 568 }, { 36, 0, 28, 534 }, { 64, 534, 800, 34 }, { 64, 0, 800, 534 }, { 22, 530, 884, 42 } },
    { "default, open", 900, 568, 1.0f, Rect (650, 0, 250, 568), { 0, 0, 650, 568 }, { 36, 0, 28, 534 }, { 64, 534, 550, 34 }, { 64, 0, 550, 534 }, { 22, 530, 634, 42 } },
    { "default, mid-slide", 900, 568, 0.5f, Rect (775, 0, 250, 568), { 0, 0, 775, 568 }, { 36, 0, 28, 534 }, { 64, 534, 675, 34 }, { 64, 0, 675, 534 }, { 22, 530, 759, 42 } },
    { "smallest, closed", 600, 401, 0.0f, std::nullopt, { 0, 0, 600, 401 }, { 36, 0, 28, 367 }, { 64, 367, 500, 34 }, { 64, 0, 500, 367 }, { 22, 363, 584, 42 } },
    { "smallest, open", 600, 401, 1.0f, Rect (350, 0, 250, 401), { 0, 0, 350, 401 }, { 36, 0, 28, 367 }, { 64, 367, 250, 34 }, { 64, 0, 250, 367 }, { 22, 363, 334, 42 } },
    { "smallest, mid-slide", 600, 401, 0.5f, Rect (475, 0, 250, 401), { 0, 0, 475, 401 }, { 36, 0, 28, 367 }, { 64, 367, 375, 34 }, { 64, 0, 375, 367 }, { 22, 363, 459, 42 } },
    { "largest, closed", 1800, 1068, 0.0f, std::nullopt, { 0, 0, 1800, 1068 }, { 36, 0, 28, 1034 }, { 64, 1034, 1700, 34 }, { 64, 0, 1700, 1034 }, { 22, 1030, 1784, 42 } },
    { "largest, open", 1800, 1068, 1.0f, Rect (1550, 0, 250, 1068), { 0, 0, 1550, 1068 }, { 36, 0, 28, 1034 }, { 64, 1034, 1450, 34 }, { 64, 0, 1450, 1034 }, { 22, 1030, 1534, 42 } },
    { "largest, mid-slide", 1800, 1068, 0.5f, Rect (1675, 0, 250, 1068), { 0, 0, 1675, 1068 }, { 36, 0, 28, 1034 }, { 64, 1034, 1575, 34 }, { 64, 0, 1575, 1034 }, { 22, 1030, 1659, 42 } },
    // 0.001 x 250 rounds to 0 px: no panel is shown at all.
    { "a slide that rounds to nothing", 900, 568, 0.001f, std::nullopt, { 0, 0, 900, 568 }, { 36, 0, 28, 534 }, { 64, 534, 800, 34 }, { 64, 0, 800, 534 }, { 22, 530, 884, 42 } },
};
} // namespace

TEST (EditorLayout, ViewsAtThreeSizesClosedOpenAndMidSlide)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        EditorLayout::Inputs inputs;
        inputs.widthPx = c.width;
        inputs.heightPx = c.height;
        inputs.slideProgress = c.slideProgress;
        // Every row with a progress above zero claims a panel. The 0.001 row still expects none,
        // because its reach rounds to 0 px.
        inputs.hasSidePanel = c.slideProgress > 0.0f;

        const auto layout = EditorLayout::compute (inputs);
        EXPECT_EQ (layout.sidePanel, c.sidePanel);
        EXPECT_EQ (layout.toolbars, c.toolbars);
        EXPECT_EQ (layout.levelAxis, c.levelAxis);
        EXPECT_EQ (layout.frequencyAxis, c.frequencyAxis);
        EXPECT_EQ (layout.plot, c.plot);
        EXPECT_EQ (layout.bubbles, c.bubbles);
    }
}

TEST (EditorLayout, SidePanelReachRoundsToWholePixels)
{
    // Reach is progress times 250, rounded to the nearest pixel: 0.3 gives exactly 75, and 0.503
    // gives 125.75, which rounds up to 126.
    EXPECT_EQ (EditorLayout::sidePanelReachPx (0.0f), 0);
    EXPECT_EQ (EditorLayout::sidePanelReachPx (0.3f), 75);
    EXPECT_EQ (EditorLayout::sidePanelReachPx (0.503f), 126); // 125.75
    EXPECT_EQ (EditorLayout::sidePanelReachPx (1.0f), 250);

    // Without a current panel a progress lays nothing out (a panel that has finished closing).
    EditorLayout::Inputs inputs;
    // hasSidePanel is never set here, so a full progress alone must not produce a panel rectangle.
    inputs.widthPx = 900;
    inputs.heightPx = 568;
    inputs.slideProgress = 1.0f;
    EXPECT_FALSE (EditorLayout::compute (inputs).sidePanel.has_value());
}

TEST (EditorLayout, AWindowSmallerThanItsStripsGivesEmptyRectangles)
{
    // Sizes below the strips' fixed widths, zero included. Each rectangle must come out empty
    // rather than with a negative width or height.
    for (const auto size : { juce::Point<int> (50, 20), juce::Point<int> (0, 0), juce::Point<int> (100, 30) })
    {
        EditorLayout::Inputs inputs;
        inputs.widthPx = size.x;
        inputs.heightPx = size.y;
        inputs.slideProgress = 1.0f;
        inputs.hasSidePanel = true;
        const auto layout = EditorLayout::compute (inputs);

        for (const auto& r : { layout.toolbars, layout.levelAxis, layout.frequencyAxis, layout.plot })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }

        // The panel keeps its fixed width even when it is wider than the whole window.
        EXPECT_EQ (layout.sidePanel->getWidth(), EditorLayout::sidePanelWidthPx);
    }
}

TEST (EditorLayout, ToolOptionsBarStandsInsideThePlotAtTheHoldButton)
{
    // The default closed plot, whose right edge is at 64 + 800 = 864.
    const Rect plot (64, 0, 800, 534);

    struct BarCase
    {
        const char* name;
        int width, holdCentreY;
        Rect expected;
    };

    // The bar's top is the Hold centre minus half the bar's 36 px height (100 - 18 = 82), clamped
    // into the plot: a centre of 2000 gives 534 - 36 = 498, and -1 means there is no Hold button.
    // Its left edge depends on its width, as the case names give: 864 - 116 = 748 for the 97 px
    // pencil bar and 864 - 76 = 788 for 64 px bars.
    const BarCase cases[] = {
        { "pencil: 97 px, 116 px in", 97, 100, { 748, 82, 97, 36 } },
        { "other tools: 64 px, 76 px in", 64, 100, { 788, 82, 64, 36 } },
        { "a centre at 10 px would put the top at -8: the plot's top", 64, 10, { 788, 0, 64, 36 } },
        { "a centre far below: the bar's bottom on the plot's bottom", 64, 2000, { 788, 498, 64, 36 } },
        { "no Hold button: the plot's top", 64, -1, { 788, 0, 64, 36 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (EditorLayout::optionsBarBounds (plot, c.width, 36, c.holdCentreY), c.expected);
    }
}
