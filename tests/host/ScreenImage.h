#pragma once

#include "host/ScreenGrab.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// What the X server shows of a screen area, as an image (at least 1 x 1 px, black where nothing
// could be read). Any thread that may create images.
inline juce::Image screenImage (juce::Rectangle<int> screenArea)
{
    const auto pixels = ScreenGrab::grab (screenArea.getX(), screenArea.getY(), screenArea.getWidth(), screenArea.getHeight());
    juce::Image image (juce::Image::RGB, std::max (1, pixels.width), std::max (1, pixels.height), true);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));

    return image;
}
