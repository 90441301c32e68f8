#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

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

inline void writePng (const juce::Image& image, const juce::String& area, const juce::String& name)
{
    const auto file = outputFolder (area).getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}
} // namespace Pictures
