/*
 * A bubble layer on an 884 × 42 px area whose plot spans x 42..842, with its own model and range.
 * Mouse handlers are called directly with synthetic events. Every event carries the last press
 * point as its mouse-down position, so a press or doubleClick must come before dragTo or release.
 * centreX repeats the layer's logarithmic placement so tests can aim at bubbles.
 */
#pragma once

#include "display/MeasurementBubbleLayer.h"
#include "support/MouseEvents.h"

#include <cmath>

// A bubble layer as the editor lays it out over an 800 px plot, with its model and range, and
// synthetic mouse events called on its overrides directly so that no window is needed.
class BubbleLayerRig
{
public:
    static constexpr int plotWidthPx = 800;
    // 84 px of margin, 42 px on each side of the plot.
    static constexpr int layerWidthPx = plotWidthPx + 84;
    static constexpr int layerHeightPx = 42;
    // Row 21, the vertical middle, is where every press, drag and release lands.
    static constexpr float bubbleMiddlePx = layerHeightPx / 2.0f;

    BubbleLayerRig() { layer.setBounds (0, 0, layerWidthPx, layerHeightPx); }

    // The returned reference belongs to model.measurements and stays valid only until that item is
    // removed. Notifying the model makes the layer rebuild its bubbles.
    FrequencyMeasurement& addMeasurement (float freqHz, juce::Colour colour = juce::Colour (0xffff3030), bool visible = true)
    {
        auto* measurement = model.measurements.add (new FrequencyMeasurement());
        measurement->freq = freqHz;
        measurement->colour = colour;
        measurement->visible = visible;
        model.notifyListeners();
        return *measurement;
    }

    // Where a bubble's centre lies for a frequency, by the layer's own placement rule.
    float centreX (float freqHz) const
    {
        const auto usable = (float) (layer.getWidth() - 84);
        // Example: range 100 Hz..10 kHz at width 884 leaves 800 px usable, so 1 kHz gives log 10 /
        // log 100 = 0.5, and 0.5 × 800 + 42 = 442.
        return std::log (freqHz / range.minFreq) / std::log (range.maxFreq / range.minFreq) * usable + 42.0f;
    }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys::Flags button, int clicks, bool dragged) const
    {
        // The const_cast lets this const method pass the layer to MouseEvents::event. pressPoint
        // becomes the event's mouse-down position.
        return MouseEvents::event (const_cast<MeasurementBubbleLayer&> (layer), position, pressPoint, clicks, dragged, juce::ModifierKeys (button));
    }

    void press (float x, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        pressPoint = { x, bubbleMiddlePx };
        layer.mouseDown (event (pressPoint, button, 1, false));
    }

    void dragTo (float x) { layer.mouseDrag (event ({ x, bubbleMiddlePx }, juce::ModifierKeys::leftButtonModifier, 1, true)); }
    void release (float x) { layer.mouseUp (event ({ x, bubbleMiddlePx }, juce::ModifierKeys::noModifiers, 1, true)); }

    void doubleClick (juce::Point<float> position)
    {
        pressPoint = position;
        layer.mouseDown (event (position, juce::ModifierKeys::leftButtonModifier, 1, false));
        layer.mouseUp (event (position, juce::ModifierKeys::noModifiers, 1, false));
        // Sends the same sequence as a real double click: two down/up pairs with click counts 1
        // and 2, then mouseDoubleClick.
        layer.mouseDown (event (position, juce::ModifierKeys::leftButtonModifier, 2, false));
        layer.mouseUp (event (position, juce::ModifierKeys::noModifiers, 2, false));
        layer.mouseDoubleClick (event (position, juce::ModifierKeys::noModifiers, 2, false));
    }

    AnnotationModel model;
    ViewportRange range;
    // Declared after model and range because the layer is built with references to them, and
    // members are initialised in declaration order.
    MeasurementBubbleLayer layer{ model, range };

private:
    juce::Point<float> pressPoint;
};
