#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// What the export's file and dialog tests share: a small picture with a transparent margin, its
// PNG bytes, and a fresh HOME for one test.
namespace SnapshotPngExportTestSupport
{
// 120 x 80, transparent but for a translucent rectangle from (10, 10) to (60, 40).
inline juce::Image picture()
{
    juce::Image image (juce::Image::ARGB, 120, 80, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0x80ff6b6b));
    g.fillRect (10, 10, 50, 30);
    return image;
}

inline juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    return stream.getMemoryBlock();
}

// HOME points at a fresh folder for one test, so the desktop folder can be there or not.
class ScopedHome
{
public:
    ScopedHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

        ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

    juce::File home() const { return folder.getFile(); }

private:
    juce::TemporaryFile folder;
    juce::String previous;
};
} // namespace SnapshotPngExportTestSupport
