/*
 * Draws a spectrum-like picture into the plot area that EditorLayout computes for the editor's
 * size, and repaints that area 30 times a second from a timer. The picture is rendered only in
 * resized(), so each size change costs one render. Each timer tick then costs one background fill
 * and one blit of the cached image.
 */
#include "StillImageEditor.h"

#include "editor/EditorLayout.h"

#include <cmath>

namespace
{
constexpr int repaintsPerSecond = 30;

// Quelvisto's editor sizes: its default and its limits.
constexpr int defaultWidthPx = 900;
constexpr int defaultHeightPx = 568;
constexpr int smallestWidthPx = 600;
constexpr int smallestHeightPx = 401;
constexpr int largestWidthPx = 1800;
constexpr int largestHeightPx = 1068;

// Something of a spectrum's look, so that the image is no flat colour: a gradient under a curve.
juce::Image renderPlot (juce::Rectangle<int> size)
{
    // jmax keeps the image at least 1×1, so an empty plot area still yields an image to draw into.
    juce::Image image (juce::Image::RGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff16191b), area.getTopLeft(), juce::Colour (0xff0e1111), area.getBottomLeft(), false));
    g.fillAll();

    juce::Path curve;
    curve.startNewSubPath (0.0f, area.getHeight() * 0.3f);

    for (auto x = 1.0f; x <= area.getWidth(); x += 1.0f)
        curve.lineTo (x, area.getHeight() * (0.3f + 0.4f * x / area.getWidth() + 0.03f * std::sin (x * 0.05f)));

    g.setColour (juce::Colour (0xb300c9db));
    g.strokePath (curve, juce::PathStrokeType (1.5f));
    return image;
}
} // namespace

StillImageEditor::StillImageEditor (juce::AudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setOpaque (true);
    setResizable (true, false);
    setResizeLimits (smallestWidthPx, smallestHeightPx, largestWidthPx, largestHeightPx);
    // setSize calls resized(), so the plot bounds and image exist before the timer's first
    // repaint.
    setSize (defaultWidthPx, defaultHeightPx);
    startTimerHz (repaintsPerSecond);
}

StillImageEditor::~StillImageEditor()
{
    stopTimer();
}

void StillImageEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e1111));
    g.drawImageAt (plotImage, plotBounds.getX(), plotBounds.getY());
}

void StillImageEditor::resized()
{
    // Quelvisto's own layout rule places the plot, with no side panel open.
    EditorLayout::Inputs inputs;
    inputs.widthPx = getWidth();
    inputs.heightPx = getHeight();
    plotBounds = EditorLayout::compute (inputs).plot;
    plotImage = renderPlot (plotBounds);
}

void StillImageEditor::timerCallback()
{
    // Only the plot area is invalidated, so the background around it is not redrawn on each tick.
    repaint (plotBounds);
}
