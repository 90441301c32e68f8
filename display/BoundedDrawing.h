#pragma once

#include <juce_graphics/juce_graphics.h>

// Path fills whose cost follows the shape's size, not the clip's.
//
// JUCE's software renderer builds a path's edge table over the whole clip, row by row, however
// small the path: a meter's tick or a stroke's line inside a repaint of the whole plot costs a
// table of the plot's height, allocated, cleared, sorted and clipped. These reduce the clip to
// what the shape can reach first, which leaves every pixel as it was.
//
// Message thread only, inside a paint.
namespace BoundedDrawing
{
void fillPath (juce::Graphics& g, const juce::Path& path);
void strokePath (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);
void drawLine (juce::Graphics& g, juce::Line<float> line, float thicknessPx);
} // namespace BoundedDrawing
