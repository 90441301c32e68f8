#include "editor/EditorLookAndFeel.h"

#include "display/CopyingSoftwareRenderer.h"

#include <cmath>

namespace
{
// The outline Graphics::drawLine fills for a line, with its corners on 1/256 px.
juce::Path snappedLineOutline (juce::Point<float> from, juce::Point<float> to, float thicknessPx)
{
    constexpr float gridSteps = 256.0f; // the rasteriser's steps per pixel
    const auto snapped = [] (juce::Point<float> p) { return juce::Point<float> (std::round (p.x * gridSteps), std::round (p.y * gridSteps)) / gridSteps; };
    const auto along = (to - from) / juce::jmax (from.getDistanceFrom (to), 1.0e-6f);
    const juce::Point<float> across (-along.y * thicknessPx * 0.5f, along.x * thicknessPx * 0.5f);

    juce::Path outline;
    outline.startNewSubPath (snapped (from - across));
    outline.lineTo (snapped (from + across));
    outline.lineTo (snapped (to + across));
    outline.lineTo (snapped (to - across));
    outline.closeSubPath();
    return outline;
}
} // namespace

EditorLookAndFeel::EditorLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (this); }

std::unique_ptr<juce::LowLevelGraphicsContext> EditorLookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                                         juce::Point<int> origin,
                                                                                         const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<CopyingSoftwareRenderer> (imageToRenderOn, origin, initialClip);
}

void EditorLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    // As LookAndFeel_V2 draws them: pairs of a light and a dark stripe, a share of the grip's side
    // apart, each from beyond the bottom edge to beyond the right one.
    constexpr int stripePairs = 4;
    constexpr float pairSpacing = 0.3f;       // of the grip's side
    constexpr float stripeThickness = 0.075f; // of the grip's shorter side
    const auto width = (float) w;
    const auto height = (float) h;
    const auto thicknessPx = juce::jmin (width, height) * stripeThickness;

    for (int pair = 0; pair < stripePairs; ++pair)
    {
        const auto start = pairSpacing * (float) pair;
        g.setColour (juce::Colours::lightgrey);
        g.fillPath (snappedLineOutline ({ width * start, height + 1.0f }, { width + 1.0f, height * start }, thicknessPx));
        g.setColour (juce::Colours::darkgrey);
        g.fillPath (snappedLineOutline ({ width * start + thicknessPx, height + 1.0f }, { width + 1.0f, height * start + thicknessPx }, thicknessPx));
    }
}
