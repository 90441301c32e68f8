#pragma once

#include "display/RangeSelector.h"
#include "support/MouseEvents.h"

// Synthetic left-button mouse events on a range selector, called on its overrides directly so
// that no window or display is needed.
class SelectorMouse
{
public:
    SelectorMouse (RangeSelector& target, int axis)
        : selector (target)
        , horizontal (axis == 0)
    {
    }

    // The coordinate runs along the bar (x on the frequency bar, y on the level bar); the
    // pointer stays on the bar's middle line.
    juce::Point<float> at (float along) const
    {
        if (horizontal)
            return { along, (float) selector.getHeight() / 2.0f };

        return { (float) selector.getWidth() / 2.0f, along };
    }

    void move (float along) { selector.mouseMove (event (at (along), 0)); }

    void press (float along)
    {
        pressPoint = at (along);
        selector.mouseDown (event (pressPoint, 1));
    }

    void dragTo (float along) { selector.mouseDrag (event (at (along), 1, true)); }
    void release (float along) { selector.mouseUp (event (at (along), 1, true)); }

    void drag (float from, float to)
    {
        press (from);
        dragTo (to);
        release (to);
    }

    void doubleClick (float along)
    {
        press (along);
        release (along);
        secondPressOfADoubleClick (along);
    }

    // The framework counts the clicks of a double-click wherever the first press went.
    void secondPressOfADoubleClick (float along)
    {
        pressPoint = at (along);
        selector.mouseDown (event (pressPoint, 2));
        selector.mouseUp (event (at (along), 2));
        selector.mouseDoubleClick (event (at (along), 2));
    }

private:
    juce::MouseEvent event (juce::Point<float> position, int clicks, bool dragged = false) const
    {
        return MouseEvents::event (selector, position, clicks > 0 ? pressPoint : position, juce::jmax (1, clicks), dragged);
    }

    RangeSelector& selector;
    bool horizontal;
    juce::Point<float> pressPoint;
};
