#pragma once

#include "support/Pictures.h"
#include "theme/Theme.h"
#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Headless pictures of the plot's guide lines and axis bars: components painted into images,
// written as PNG files under the test output folder for a person to look at, and pixels
// compared with the colours the theme getters give.
namespace GridAndRangePictures
{
inline constexpr Theme::ThemeMode bothThemes[]{ Theme::ThemeMode::dark, Theme::ThemeMode::light };

inline const char* themeName (Theme::ThemeMode mode) { return mode == Theme::ThemeMode::dark ? "dark" : "light"; }

// The component painted on its own, over the theme's background or over nothing.
inline juce::Image render (juce::Component& component, bool overBackground)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);

    if (overBackground)
        g.fillAll (Theme::background());

    component.paintEntireComponent (g, true);
    return image;
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    Pictures::writePng (image, "display", name);
}

// A part of a picture enlarged pixel for pixel, to look at small labels.
inline void writeEnlargedPng (const juce::Image& image, juce::Rectangle<int> area, int scale, const juce::String& name)
{
    const auto part = image.getClippedImage (area);
    writePng (part.rescaled (part.getWidth() * scale, part.getHeight() * scale, juce::Graphics::lowResamplingQuality), name);
}

inline bool nearColour (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    return near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
           && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}

#define EXPECT_PIXEL(image, x, y, expected, tolerance)                                                      \
    EXPECT_TRUE (GridAndRangePictures::nearColour ((image).getPixelAt ((x), (y)), (expected), (tolerance))) \
        << "pixel (" << (x) << ", " << (y) << ") is " << (image).getPixelAt ((x), (y)).toString()           \
        << ", expected " << juce::Colour (expected).toString()

// The columns of one row, or the rows of one column, whose pixels differ between two images.
inline std::vector<int> differingColumns (const juce::Image& a, const juce::Image& b, int row)
{
    std::vector<int> columns;

    for (int x = 0; x < a.getWidth(); ++x)
        if (a.getPixelAt (x, row) != b.getPixelAt (x, row))
            columns.push_back (x);

    return columns;
}

inline std::vector<int> differingRows (const juce::Image& a, const juce::Image& b, int column)
{
    std::vector<int> rows;

    for (int y = 0; y < a.getHeight(); ++y)
        if (a.getPixelAt (column, y) != b.getPixelAt (column, y))
            rows.push_back (y);

    return rows;
}
} // namespace GridAndRangePictures
