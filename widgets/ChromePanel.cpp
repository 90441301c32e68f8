/*
 * Paints the panel fill for styles 1 and 2, lays the faded tint over it for style 2 only, then
 * lets the subclass paint its header.
 */
#include "widgets/ChromePanel.h"

ChromePanel::ChromePanel (int style)
    : fillStyle (style)
{
    Theme::addListener (this);
}

ChromePanel::~ChromePanel()
{
    Theme::removeListener (this);
}

void ChromePanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    if (fillStyle == panelFill || fillStyle == tintedPanelFill)
    {
        g.setColour (Theme::panelFill());
        g.fillRect (area);
    }

    if (fillStyle == tintedPanelFill)
    {
        g.setColour (Theme::panelTint().withMultipliedAlpha (Theme::panelTintAlpha()));
        g.fillRect (area);
    }

    paintHeader (g);
}

void ChromePanel::themeChanged()
{
    // Colours are read from the theme at paint time, so a repaint is enough.
    repaint();
}
