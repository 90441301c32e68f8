#pragma once

#include "document/FreehandStroke.h"
#include "document/ViewportRange.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Painters of one stroke over the plot, shared by the annotation layer and the snapshot export.
// Message thread (or any thread that owns the graphics context and the stroke).
namespace StrokePainting
{
inline constexpr float drPolygonAlpha = 0.18f;
inline constexpr float levelPolygonAlpha = 0.12f;
inline constexpr float liveLineAlpha = 0.85f;
inline constexpr float snapshotLineAlpha = 0.6f;
inline constexpr float lineWidthPx = 2.0f;

// A snapshot's stroke from its frozen curves: polygons only where curves were frozen, then the
// line as drawn. The caller makes sure the stroke is visible and has at least 2 display points.
void paintStroke (juce::Graphics& g, const FreehandStroke& stroke, const ViewportRange& range, float width, float height);

// The closed area between curves a and b (either order), clamped to the plot's height. Nothing
// unless both hold exactly one value per display point and there are at least 2 points.
void paintEnvelopePolygon (juce::Graphics& g, const FreehandStroke& stroke, const std::vector<float>& a, const std::vector<float>& b, float alpha, const ViewportRange& range, float width, float height);

// The display points' own levels, the second curve of the level polygon.
std::vector<float> pointLevels (const FreehandStroke& stroke);

// A stroke's line, 2 px with curved joints and rounded ends.
void strokeLine (juce::Graphics& g, const juce::Path& path, juce::Colour colour);
} // namespace StrokePainting
