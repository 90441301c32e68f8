#include "display/BoundedDrawing.h"

namespace
{
// How far a stroke's outline can reach beyond its path, with room to spare: half its thickness at
// a curved joint or a rounded cap, about three thicknesses at a mitered joint, beyond which JUCE
// bevels the joint.
float reachOf (const juce::PathStrokeType& stroke) { return 4.0f * stroke.getStrokeThickness(); }

template <typename Draw>
void withinArea (juce::Graphics& g, juce::Rectangle<float> area, Draw&& draw)
{
    // One pixel more on every side for the smoothing of the shape's edges.
    const juce::Graphics::ScopedSaveState saved (g);

    if (g.reduceClipRegion (area.getSmallestIntegerContainer().expanded (1)))
        draw();
}
} // namespace

namespace BoundedDrawing
{
void fillPath (juce::Graphics& g, const juce::Path& path)
{
    withinArea (g, path.getBounds(), [&] { g.fillPath (path); });
}

void strokePath (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    withinArea (g, path.getBounds().expanded (reachOf (stroke)), [&] { g.strokePath (path, stroke); });
}

void drawLine (juce::Graphics& g, juce::Line<float> line, float thicknessPx)
{
    withinArea (g, juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (thicknessPx), [&] { g.drawLine (line, thicknessPx); });
}
} // namespace BoundedDrawing
