#pragma once

#include "host/ScreenGrab.h"
#include "support/MessageLoop.h"
#include "support/Waiting.h"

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

// What the X server shows of a screen area once the drawing there holds still: grabbed until two
// grabs a tenth of a second apart agree, however late a loaded machine paints (up to a hang's
// deadline). Message thread, which the wait runs.
inline juce::Image steadyScreenImage (juce::Rectangle<int> screenArea)
{
    const auto grab = [&] { return ScreenGrab::grab (screenArea.getX(), screenArea.getY(), screenArea.getWidth(), screenArea.getHeight()).argb; };
    const auto deadlineMs = Waiting::nowMs() + Waiting::hangMs;
    auto pixels = grab();

    for (;;)
    {
        MessageLoop::runFor (100);
        auto again = grab();

        if (again == pixels || Waiting::nowMs() > deadlineMs)
            return screenImage (screenArea);

        pixels = std::move (again);
    }
}
