#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthetic mouse events for calling a component's handlers directly, with no window or display:
// from the main mouse source, at a position in the component's coordinates.
namespace MouseEvents
{
// pressPosition: where the button went down. clicks: the count the framework gives the event (2
// for the second press of a double click and its release, 0 for a move).
inline juce::MouseEvent event (juce::Component& component,
                               juce::Point<float> position,
                               juce::Point<float> pressPosition,
                               int clicks = 1,
                               bool dragged = false,
                               juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             pressPosition,
                             now,
                             clicks,
                             dragged);
}
} // namespace MouseEvents
