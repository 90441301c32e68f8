#include "display/FrequencyGrid.h"

#include "theme/Theme.h"

#include <cmath>

FrequencyGrid::FrequencyGrid (ViewportRange& rangeToShow, SpectrumDisplayMode& modeToShow)
    : range (rangeToShow)
    , displayMode (modeToShow)
{
    setInterceptsMouseClicks (false, false);
    range.addListener (this);
    displayMode.addListener (this);
}

FrequencyGrid::~FrequencyGrid()
{
    displayMode.removeListener (this);
    range.removeListener (this);
}

void FrequencyGrid::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (width < 1 || height < 1)
        return;

    if (displayMode.fftVisible)
        paintPitchLines (g, width, height);

    paintZeroDbLine (g, width, height);
}

void FrequencyGrid::paintPitchLines (juce::Graphics& g, int width, int height) const
{
    const auto logSpan = std::log (range.maxFreq / range.minFreq);

    g.setColour (Theme::gridLine());

    for (const auto pitchHz : pitchLinesHz)
    {
        if (pitchHz < range.minFreq || pitchHz > range.maxFreq)
            continue;

        const auto x = std::log (pitchHz / range.minFreq) / logSpan * (float) width;

        // A pitch on the range's upper end maps to the column just past the view; it is drawn
        // in the last column so that both ends of the range show their lines.
        const auto column = juce::jmin ((int) x, width - 1);
        g.drawVerticalLine (column, 0.0f, (float) height);
    }
}

void FrequencyGrid::paintZeroDbLine (juce::Graphics& g, int width, int height) const
{
    if (! (range.minDB < 0.0f && range.maxDB > 0.0f))
        return;

    const auto y = (1.0f - (0.0f - range.minDB) / (range.maxDB - range.minDB)) * (float) height;

    juce::Path line;
    line.startNewSubPath (0.0f, y);
    line.lineTo ((float) width, y);

    const float dashLengths[]{ zeroDbDashLengthPx, zeroDbDashLengthPx };
    juce::Path dashes;
    juce::PathStrokeType (zeroDbStrokeWidthPx).createDashedStroke (dashes, line, dashLengths, 2);

    g.setColour (Theme::zeroDbLine());
    g.fillPath (dashes);
}

void FrequencyGrid::viewportRangeChanged() { repaint(); }
void FrequencyGrid::displayModeChanged() { repaint(); }
