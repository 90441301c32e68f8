#pragma once

#include "document/FrozenCurve.h"
#include "document/StrokeGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// A drawn stroke, kept as drawn (sourcePoints, sourceCaps) and as displayed (points, caps).
// A point is {x = frequency in Hz, y = level in dB}; each point has one cap level in dB, and a
// point whose cap is missing (caps shorter than points) uses its own level. Strokes held by a
// snapshot are copies with their frozen envelopes filled (fixed from then on, as a snapshot's
// spectra are); live strokes keep those empty.
// Message thread only.
struct FreehandStroke
{
    using Point = juce::Point<float>;

    FreehandStroke() = default;
    FreehandStroke (const FreehandStroke&) = default;
    FreehandStroke (FreehandStroke&&) noexcept = default;
    FreehandStroke& operator= (const FreehandStroke&) = default;
    FreehandStroke& operator= (FreehandStroke&&) noexcept = default;

    // Rebuilds points and caps from sourcePoints and sourceCaps by the pointScale row: a copy,
    // an even resampling along the stroke, or, on the band-centre row, one point per centre of
    // the bandCount RTA bands the stroke spans (a bandCount below 1 keeps the current curve).
    // The curve never holds more than StrokeGeometry::maxStrokePoints: beyond it every row,
    // the copy's included, resamples evenly to that many.
    void rebuildCurve (int bandCount);

    // The four point sequences as they stood at one moment, which nothing changes: what an undo
    // state holds of a stroke. A source equal to the display curve is held once.
    struct PointSets
    {
        std::vector<Point> points;
        std::vector<float> caps;
        bool sourceIsDisplay = true;
        std::vector<Point> sourcePoints; // empty while sourceIsDisplay
        std::vector<float> sourceCaps;
    };

    // The sequences as they are now, shared: the set the last call gave or setPointSets() took,
    // while each sequence is bit for bit as that set holds it and someone still keeps the set (so
    // an edit in place is seen), or else a new one. Undo states of a stroke that does not change
    // thus hold one set between them, however many there are.
    std::shared_ptr<const PointSets> sharedPointSets() const;
    // Gives the stroke the set's sequences exactly as they are held; a null set changes nothing.
    void setPointSets (std::shared_ptr<const PointSets> sets);

    juce::Uuid id;             // the annotation layer keys its envelope caches by it
    std::vector<Point> points; // display curve
    std::vector<float> caps;   // dB, one per display point
    double timeline = -1.0;    // seconds; below 0: no host position
    juce::String note;
    juce::Colour colour{ 0xffff6b6b }; // new strokes take AnnotationModel::nextColour()
    bool completed = false;
    bool visible = true;
    bool labelVisible = true;                              // only a stored state sets it false
    std::vector<Point> sourcePoints;                       // as drawn, after simplification
    std::vector<float> sourceCaps;                         // dB: the band level under each point when drawn
    int pointScale = StrokeGeometry::defaultPointScaleRow; // row of StrokeGeometry::pointScaleChoices
    int drawingMode = 0;                                   // row of the drawing-mode table, 0..4
    FrozenCurve frozenDrUpper;                             // dB per display point, snapshot copies only
    FrozenCurve frozenDrLower;
    FrozenCurve frozenLevelEdge;

private:
    // Not kept alive by the stroke: once no undo state holds the set, it goes.
    mutable std::weak_ptr<const PointSets> lastPointSets;
};
