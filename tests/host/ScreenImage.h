#pragma once

#include "host/ScreenGrab.h"
#include "support/MessageLoop.h"
#include "support/Waiting.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <functional>

// Pixels read back from the X server, as an image (at least 1 x 1 px, black where nothing could
// be read). Any thread that may create images.
inline juce::Image imageOf (const ScreenGrab::Pixels& pixels)
{
    juce::Image image (juce::Image::RGB, std::max (1, pixels.width), std::max (1, pixels.height), true);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));

    return image;
}

// What the X server shows of a screen area, as an image.
inline juce::Image screenImage (juce::Rectangle<int> screenArea)
{
    return imageOf (ScreenGrab::grab (screenArea.getX(), screenArea.getY(), screenArea.getWidth(), screenArea.getHeight()));
}

// What the X server shows of a screen area once the drawing there holds still: the grab that
// stayed the same while the display refreshed a dozen times (refreshes counts them) and a tenth of
// a second passed. In a test window an animation steps once a refresh, so a loaded machine that
// runs the message thread late only makes the wait longer (up to a hang's deadline). Message
// thread, which the wait runs.
inline juce::Image steadyScreenImage (juce::Rectangle<int> screenArea, const std::function<int()>& refreshes)
{
    constexpr int stillRefreshes = 12;
    const auto grab = [&] { return ScreenGrab::grab (screenArea.getX(), screenArea.getY(), screenArea.getWidth(), screenArea.getHeight()); };
    const auto deadlineMs = Waiting::nowMs() + Waiting::hangMs;
    auto pixels = grab();
    auto stillSinceRefresh = refreshes();
    auto stillSinceMs = Waiting::nowMs();

    while (Waiting::nowMs() < deadlineMs)
    {
        MessageLoop::runFor (50);
        auto again = grab();

        if (again.argb != pixels.argb)
        {
            pixels = std::move (again);
            stillSinceRefresh = refreshes();
            stillSinceMs = Waiting::nowMs();
        }
        else if (refreshes() - stillSinceRefresh >= stillRefreshes && Waiting::nowMs() - stillSinceMs >= 100.0)
        {
            break;
        }
    }

    return imageOf (pixels);
}
