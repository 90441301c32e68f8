#pragma once

#include "display/AnnotationLayer.h"
#include "display/AnnotationMapping.h"
#include "support/MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A layer over a fresh document at 600 x 300 px with the full viewport, driven by synthetic mouse
// events from the main mouse source, as a window would deliver them.
struct AnnotationLayerRig
{
    static constexpr int widthPx = 600;
    static constexpr int heightPx = 300;

    AnnotationLayerRig() { layer.setBounds (0, 0, widthPx, heightPx); }

    AnnotationMapping mapping() const { return AnnotationMapping::fromRange (range, (float) widthPx, (float) heightPx); }
    juce::Point<float> at (float hz, float db) const { return { mapping().xOf (hz), mapping().yOf (db) }; }

    juce::MouseEvent event (juce::Point<float> position, int clicks = 1, bool right = false, bool dragged = false)
    {
        const auto mods = juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        return MouseEvents::event (layer, position, pressPoint, clicks, dragged, mods);
    }

    void press (juce::Point<float> p, int clicks = 1, bool right = false)
    {
        pressPoint = p;
        layer.mouseDown (event (p, clicks, right));
    }

    void drag (juce::Point<float> p) { layer.mouseDrag (event (p, 1, false, true)); }
    void release (juce::Point<float> p) { layer.mouseUp (event (p)); }
    void move (juce::Point<float> p) { layer.mouseMove (event (p, 0)); }
    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

    // A double-click as a window delivers it: two presses, the second with a click count of 2.
    void doubleClick (juce::Point<float> p)
    {
        click (p);
        press (p, 2);
        layer.mouseUp (event (p, 2));
        layer.mouseDoubleClick (event (p, 2));
    }

    void drawStroke (const std::vector<juce::Point<float>>& pixels)
    {
        press (pixels.front());
        for (size_t i = 1; i < pixels.size(); ++i)
            drag (pixels[i]);
        release (pixels.back());
    }

    // A stroke put straight into the document, as a stored state brings one.
    FreehandStroke& addStroke (std::vector<juce::Point<float>> points, juce::Colour colour = juce::Colour (0xff33ff33))
    {
        auto* stroke = model.strokes.add (new FreehandStroke());
        stroke->points = points;
        stroke->sourcePoints = points;
        stroke->colour = colour;
        return *stroke;
    }

    AnnotationModel model;
    ViewportRange range;
    AnnotationLayer layer{ model, range };
    juce::Point<float> pressPoint;
};
