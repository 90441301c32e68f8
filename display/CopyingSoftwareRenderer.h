#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

class ShapeRecording;

// JUCE's software renderer, with row loops of its own for opaque and translucent images and for
// solid fills.
//
// JUCE draws an image pixel by pixel, converting and blending each, and copies rows only from an
// RGB image to an RGB target; a window's image is ARGB wherever the X server allows. An opaque
// layer the size of the plot drawn that way costs several fills a frame. This renderer copies
// the rows of an image that is wholly opaque and has the target's own pixel format, and blends
// the rows of a translucent ARGB image onto an ARGB target with JUCE's arithmetic on four pixels at
// once, wherever the clip is a list of rectangles and the transform a whole-pixel translation:
// either leaves exactly the pixels JUCE's own drawing leaves. It fills paths in a solid colour
// the same way. Anywhere else it draws through JUCE.
//
// Message thread only, as any graphics context.
class CopyingSoftwareRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // The one switch of every shortcut whose pixels equal JUCE's only under JUCE's software
    // rasteriser (these row loops and fills, the shape replays, the bars' images, the still
    // layers' search for their inked tiles): the copying renderer g draws through, or null under
    // any other context (a plain image's, OpenGL, Direct2D), where the views draw with JUCE's
    // plain calls over their still images.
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

    // Draws an ARGB image with its top left at (x, y), as Graphics::drawImageAt draws it, blending
    // its rows four pixels at a time with JUCE's own arithmetic where g's context allows. True
    // where it blended them.
    static bool drawTranslucentImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

    // Fills a path, or its outline when a stroke is given (as Graphics::strokePath makes it), in
    // g's solid colour onto an ARGB target under a clip of rectangles, exactly as fillPath does,
    // and keeps it in the recording: what it was made from, and its runs once it came unchanged
    // twice in a row; while the recording holds the runs of the same shape under the same
    // transform and clip, blends them again instead. False, drawing nothing, where g's context
    // cannot.
    static bool fillRecorded (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType* stroke, ShapeRecording& recording);

    // A path in a solid colour onto an ARGB target: JUCE's own edge table under JUCE's own clip,
    // its runs blended four pixels at a time. Strokes come here too, as their outlines.
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override;

private:
    static inline int shortcutsTaken = 0;

    enum class Rows
    {
        copied,
        blended
    };

    // Copies or blends the image's rows where the current state allows; false where JUCE must.
    bool drawRows (const juce::Image& image, juce::Point<int> topLeft, Rows rows);
    bool fillRecordedShape (const juce::Path& path, const juce::PathStrokeType* stroke, ShapeRecording& recording);
};
