#pragma once

#include "support/MouseEvents.h"
#include "support/Pictures.h"
#include "theme/ThemeTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Pictures and mouse events for the widget tests, all headless: components are painted into
// images, and mouse handlers are called directly with synthetic events in the order JUCE uses
// (the component's own handler first, then its mouse listeners).
namespace WidgetTestSupport
{
inline juce::File outputFolder()
{
    return Pictures::outputFolder ("widgets");
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    Pictures::writePng (image, "widgets", name);
}

// The component and its children as they would appear over the given background.
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

// A synthetic event at a position in the component's coordinates, with the click count the
// framework would give a press (2 for the second press of a double click).
inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::Point<float> downPosition,
                                    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                    bool dragged = false,
                                    int numberOfClicks = 1)
{
    return MouseEvents::event (component, position, downPosition, numberOfClicks, dragged, modifiers);
}

inline juce::MouseWheelDetails wheelDetails (float deltaY, bool smooth)
{
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    details.isSmooth = smooth;
    return details;
}

// Theme mode for a test, put back afterwards (the theme is one per process).
class ScopedThemeMode
{
public:
    explicit ScopedThemeMode (Theme::ThemeMode mode) { ScopedThemeArrangement::arrange (mode); }

    void set (Theme::ThemeMode mode) { ScopedThemeArrangement::arrange (mode); }

private:
    ScopedThemeArrangement arrangement;
};

inline juce::String themeName() { return Theme::isDark() ? "dark" : "light"; }

// Channels within a tolerance (for pixels written through premultiplied storage and blending).
inline bool nearColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace WidgetTestSupport
