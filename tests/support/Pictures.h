#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <optional>

// Rendered pictures go under the build folder, one subfolder per area, so that a person can look
// at what the tests checked.
namespace Pictures
{
inline juce::File outputFolder (const juce::String& area)
{
    const auto folder = juce::File (QUELVISTO_TEST_OUTPUT_DIR).getChildFile (area);
    folder.createDirectory();
    return folder;
}

// How many pixels of the area differ between two pictures of the same size (all of them by default).
inline int differingPixels (const juce::Image& a, const juce::Image& b, std::optional<juce::Rectangle<int>> area = {})
{
    const auto bounds = area.value_or (a.getBounds());
    auto count = 0;

    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        for (int x = bounds.getX(); x < bounds.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

inline void writePng (const juce::Image& image, const juce::String& area, const juce::String& name)
{
    const auto file = outputFolder (area).getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}
} // namespace Pictures
