/*
 * Draws one freehand stroke over the plot: paintStroke looks up the stroke's drawing-mode style,
 * fills the DR envelope and level polygons from the frozen curves where the style asks for them,
 * then strokes the display points as a line on top. The polygons and the line map points through
 * an AnnotationMapping built from the same range and size, so they line up. Fills and strokes go
 * through BoundedDrawing.
 */
#include "display/StrokePainting.h"

#include "display/AnnotationMapping.h"
#include "display/BoundedDrawing.h"
#include "display/DrawingModeStyle.h"

namespace StrokePainting
{
std::vector<float> pointLevels (const FreehandStroke& stroke)
{
    std::vector<float> levels;
    levels.reserve (stroke.points.size());

    for (auto point : stroke.points)
        levels.push_back (point.y);

    return levels;
}

void strokeLine (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    g.setColour (colour);
    BoundedDrawing::strokePath (g, path, juce::PathStrokeType (lineWidthPx, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintEnvelopePolygon (juce::Graphics& g, const FreehandStroke& stroke, const std::vector<float>& a, const std::vector<float>& b, float alpha, const ViewportRange& range, float width, float height)
{
    const auto n = stroke.points.size();

    if (n < 2 || a.size() != n || b.size() != n)
        return;

    const auto map = AnnotationMapping::fromRange (range, width, height);
    // Only the polygon's vertices are clamped to the plot; the line in paintStroke is not.
    const auto yClamped = [&] (float db) { return juce::jlimit (0.0f, height, map.yOf (db)); };
    juce::Path polygon;

    for (size_t i = 0; i < n; ++i)
    {
        // The outline runs left to right along the larger of the two curves, then back along the
        // smaller, so it never crosses itself whichever curve is higher.
        const juce::Point<float> p (map.xOf (stroke.points[i].x), yClamped (std::max (a[i], b[i])));

        if (i == 0)
            polygon.startNewSubPath (p);
        else
            polygon.lineTo (p);
    }

    for (size_t i = n; i-- > 0;)
        polygon.lineTo (map.xOf (stroke.points[i].x), yClamped (std::min (a[i], b[i])));

    polygon.closeSubPath();
    g.setColour (stroke.colour.withAlpha (alpha));
    BoundedDrawing::fillPath (g, polygon);
}

void paintStroke (juce::Graphics& g, const FreehandStroke& stroke, const ViewportRange& range, float width, float height)
{
    const auto& style = DrawingModes::styleFor (stroke.drawingMode);

    // A stroke whose curves were never frozen shows its plain line only.
    if (! stroke.frozenDrUpper.empty())
    {
        if (style.drPolygon)
            paintEnvelopePolygon (g, stroke, stroke.frozenDrUpper.values(), stroke.frozenDrLower.values(), drPolygonAlpha, range, width, height);

        // A frozenDrLower or frozenLevelEdge of another length than the points is skipped by the
        // size check in paintEnvelopePolygon.
        if (style.levelPolygon)
            paintEnvelopePolygon (g, stroke, stroke.frozenLevelEdge.values(), pointLevels (stroke), levelPolygonAlpha, range, width, height);
    }

    // A style whose lineKind is 0 shows its polygons without a line.
    if (style.lineKind == 0 || stroke.points.size() < 2)
        return;

    const auto map = AnnotationMapping::fromRange (range, width, height);
    juce::Path line;
    line.startNewSubPath (map.xOf (stroke.points.front().x), map.yOf (stroke.points.front().y));

    for (size_t i = 1; i < stroke.points.size(); ++i)
        line.lineTo (map.xOf (stroke.points[i].x), map.yOf (stroke.points[i].y));

    strokeLine (g, line, stroke.colour.withAlpha (snapshotLineAlpha));
}
} // namespace StrokePainting
