#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// JUCE's software renderer, copying the rows of opaque images.
//
// JUCE draws an image pixel by pixel, converting and blending each, and copies rows only from an
// RGB image to an RGB target; a window's image is ARGB wherever the X server allows. An opaque
// layer the size of the plot drawn that way costs several fills a frame. This renderer copies
// the rows of an image that is wholly opaque and has the target's own pixel format, wherever the
// clip is a list of rectangles and the transform a whole-pixel translation, which leaves exactly
// the pixels JUCE's own drawing leaves. Anywhere else it draws through JUCE.
//
// Message thread only, as any graphics context.
class CopyingSoftwareRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // The one switch of every shortcut whose pixels equal JUCE's only under JUCE's software
    // rasteriser (these row copies, the bars' images, the still layers' search for their inked
    // tiles): the copying renderer g draws through, or null under any other context (a plain
    // image's, OpenGL, Direct2D), where the views draw with JUCE's plain calls over their still
    // images.
    static CopyingSoftwareRenderer* of (juce::Graphics& g) noexcept;
    // Each of those shortcuts counts itself where it runs, so that a test sees which way a paint
    // went.
    static void countShortcut() noexcept { ++shortcutsTaken; }
    static int getShortcutsTaken() noexcept { return shortcutsTaken; }

    // The format an opaque image should have to be copied into what g draws on: the target's
    // format under a copying renderer; nothing under any other context, which draws an opaque
    // image of either format to the same pixels.
    static std::optional<juce::Image::PixelFormat> copyFormatOf (juce::Graphics& g);

    // Draws an image whose pixels are all opaque with its top left at (x, y), as
    // Graphics::drawImageAt draws it, copying its rows where g's context allows. True where it
    // copied them.
    static bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

private:
    static inline int shortcutsTaken = 0;

    // Copies the image's rows where the current state allows; false where JUCE must draw it.
    bool copyRows (const juce::Image& image, juce::Point<int> topLeft);
};
