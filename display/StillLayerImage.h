#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A still layer of a view, drawn once into an image and reused until what it shows changes. The
// view calls invalidate() from the listener that hears of the change; draw() renders the layer
// afresh only when it was invalidated, or when the view's size or the display's pixel scale
// differs from the image's, and otherwise composites the tiles of the image that hold anything
// (under the copying renderer; any other context draws the whole image).
//
// Message thread only, inside the view's paint.
class StillLayerImage
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // An opaque layer (one that covers every pixel) keeps an image in the format it can be copied
    // into its target in (CopyingSoftwareRenderer), any other an ARGB one.
    explicit StillLayerImage (bool opaque = false)
        : opaqueLayer (opaque)
    {
    }

    void invalidate() noexcept { valid = false; }
    void setOpaque (bool opaque);
    // The image is dropped, so a layer that shows nothing any more holds no memory.
    void release();

    // Draws the layer over a view of the given size in logical pixels at (0, 0), rendering it
    // with the painter first when needed. The painter draws in the view's logical coordinates.
    void draw (juce::Graphics& g, int widthPx, int heightPx, const Painter& paintLayer);
    // Renders the layer now when draw() into this context would: for a caller that must know the
    // layer's render count before it draws.
    void refresh (juce::Graphics& g, int widthPx, int heightPx, const Painter& paintLayer);

    bool isValid() const noexcept { return valid; }
    // How often the layer was drawn afresh: what a test counts to see a cache kept.
    int getRenderCount() const noexcept { return renderCount; }

private:
    static constexpr int tileSizePx = 16;
    static constexpr int joinBudgetPx = 128;
    // For each tile of an ARGB image that holds a pixel not fully transparent, the box around them,
    // neighbouring boxes joined where that is cheaper to draw.
    static juce::RectangleList<int> tilesWithContent (const juce::Image& image);

    bool opaqueLayer;
    juce::Image image;
    juce::RectangleList<int> contentTiles; // image pixels
    float imageScale = 1.0f;
    bool valid = false;
    int renderCount = 0;
};
