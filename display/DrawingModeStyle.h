#pragma once

#include <algorithm>
#include <array>

// How a stroke is drawn in one drawing mode: which line, which envelope polygons, and how hard
// the line is pulled toward its level edge. Constant; any thread.
struct DrawingModeStyle
{
    int lineKind;      // 0 no line; 1 as drawn; 2 and 3 moved toward the level edge
    bool drPolygon;    // the band's DR envelope, widened to include the stroke
    bool levelPolygon; // between the level edge and the stroke
    float drive;       // share of the distance to the level edge that the line moves
    float jitter;      // random displacement, in shares of the remaining distance
};

namespace DrawingModes
{
inline constexpr std::array<DrawingModeStyle, 5> drawingModeTable{ {
    { 1, true, true, 0.0f, 0.0f },   // the drawn line with both polygons behind it
    { 1, false, true, 0.0f, 0.0f },  // the drawn line with the level polygon alone
    { 2, false, false, 1.0f, 0.0f }, // the line runs on the level edge
    { 3, false, false, 2.2f, 1.5f }, // driven harder, with jitter
    { 0, true, true, 0.0f, 0.0f },   // both polygons, no line
} };

// A stored drawing mode clamped to the table, so a value from a stored state never reads past it.
inline const DrawingModeStyle& styleFor (int drawingMode) noexcept
{
    return drawingModeTable[(size_t) std::clamp (drawingMode, 0, (int) drawingModeTable.size() - 1)];
}
} // namespace DrawingModes
