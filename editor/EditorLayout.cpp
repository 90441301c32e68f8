#include "editor/EditorLayout.h"

#include <cmath>

int EditorLayout::sidePanelReachPx (float slideProgress)
{
    return juce::roundToInt (slideProgress * (float) sidePanelWidthPx);
}

EditorLayout EditorLayout::compute (const Inputs& in)
{
    EditorLayout layout;
    auto area = juce::Rectangle<int> (0, 0, juce::jmax (0, in.widthPx), juce::jmax (0, in.heightPx));
    const auto width = area.getWidth();
    const auto height = area.getHeight();

    // The panel is always full width and slides in from beyond the right edge.
    if (const auto reach = sidePanelReachPx (in.slideProgress); in.hasSidePanel && reach > 0)
    {
        layout.sidePanel = juce::Rectangle<int> (width - reach, 0, sidePanelWidthPx, height);
        area.removeFromRight (reach);
    }

    layout.toolbars = area;
    area.removeFromRight (in.rightStripWidthPx);
    area.removeFromLeft (in.leftStripWidthPx);

    // The level axis stops where the frequency axis begins, whatever is left of the width.
    layout.levelAxis = area.withWidth (juce::jmin (levelAxisWidthPx, area.getWidth()))
                           .withHeight (juce::jmax (0, height - frequencyAxisHeightPx));
    area.removeFromLeft (levelAxisWidthPx);

    layout.frequencyAxis = area.removeFromBottom (frequencyAxisHeightPx);
    layout.plot = area;

    // The bubbles cover the frequency axis and reach past the plot, so end bubbles are not clipped.
    const auto plot = layout.plot;
    layout.bubbles = { plot.getX() - bubbleOverhangPx,
                       layout.frequencyAxis.getY() - bubbleMarginPx,
                       plot.getWidth() + 2 * bubbleOverhangPx,
                       layout.frequencyAxis.getHeight() + 2 * bubbleMarginPx };
    return layout;
}

juce::Rectangle<int> EditorLayout::optionsBarBounds (juce::Rectangle<int> plot, int barWidth, int barHeight, int holdButtonCentreY)
{
    const auto inset = (int) ((float) barWidth * optionsBarInset);
    auto barY = plot.getY();

    if (holdButtonCentreY >= 0)
    {
        const auto centred = holdButtonCentreY - barHeight / 2;
        barY = centred < plot.getY() ? plot.getY()
                                     : juce::jmin (centred, juce::jmax (plot.getY(), plot.getBottom() - barHeight));
    }

    return { plot.getRight() - inset, barY, barWidth, barHeight };
}
