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
    Theme::addListener (this);
}

FrequencyGrid::~FrequencyGrid()
{
    Theme::removeListener (this);
    displayMode.removeListener (this);
    range.removeListener (this);
}

void FrequencyGrid::paint (juce::Graphics& g)
{
    if (const auto key = currentKey(); ! lines.has_value() || ! (key == linesKey))
    {
        lines = currentLines();
        linesKey = key;
        ++geometryBuilds;
    }

    paintLines (g, *lines);
}

void FrequencyGrid::paintUncached (juce::Graphics& g) const
{
    paintLines (g, currentLines());
}

FrequencyGrid::LinesKey FrequencyGrid::currentKey() const
{
    return { SpectrumPlotMapping::fromViewport (range, (float) getWidth(), (float) getHeight()), displayMode.fftVisible };
}

FrequencyGrid::Lines FrequencyGrid::currentLines() const
{
    Lines result;
    const auto width = getWidth();
    const auto height = getHeight();

    if (width < 1 || height < 1)
        return result;

    if (displayMode.fftVisible)
    {
        const auto logSpan = std::log (range.maxFreq / range.minFreq);

        for (const auto pitchHz : pitchLinesHz)
        {
            if (pitchHz < range.minFreq || pitchHz > range.maxFreq)
                continue;

            // A pitch on the range's upper end maps to the column just past the view; it is drawn
            // in the last column so that both ends of the range show their lines.
            const auto x = std::log (pitchHz / range.minFreq) / logSpan * (float) width;
            result.pitchColumns.push_back (juce::jmin ((int) x, width - 1));
        }
    }

    // The 0 dB line whether or not the FFT trace is shown, when 0 dB lies strictly inside.
    if (range.minDB < 0.0f && range.maxDB > 0.0f)
    {
        const auto y = (1.0f - (0.0f - range.minDB) / (range.maxDB - range.minDB)) * (float) height;
        juce::Path line;
        line.startNewSubPath (0.0f, y);
        line.lineTo ((float) width, y);

        const float dashLengths[]{ zeroDbDashLengthPx, zeroDbDashLengthPx };
        juce::PathStrokeType (zeroDbStrokeWidthPx).createDashedStroke (result.zeroDbDashes, line, dashLengths, 2);
    }

    return result;
}

void FrequencyGrid::paintLines (juce::Graphics& g, const Lines& linesToPaint) const
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    g.setColour (Theme::gridLine());

    for (const auto column : linesToPaint.pitchColumns)
        g.drawVerticalLine (column, 0.0f, (float) getHeight());

    if (! linesToPaint.zeroDbDashes.isEmpty())
    {
        g.setColour (Theme::zeroDbLine());
        g.fillPath (linesToPaint.zeroDbDashes);
    }
}

// What the lines depend on is in their key, which the next paint compares; their colours are
// read at paint time.
void FrequencyGrid::viewportRangeChanged() { repaint(); }
void FrequencyGrid::displayModeChanged() { repaint(); }
void FrequencyGrid::resized() { repaint(); }
void FrequencyGrid::themeChanged() { repaint(); }
