#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The image of a still layer of a view: rendered on the device pixels the view lands on, and
// composited one image pixel onto one device pixel: under the copying renderer tile by tile where
// it holds anything, under any other context whole. What
// the layer shows, and so when it must be rendered again, its owner knows (KeyedStillLayer);
// the image knows the view's size and where it lands on the device.
//
// Message thread only, inside the view's paint.
class StillLayerImage
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // Where a view's logical pixels land on the device: its pixel scale, and by how much of a
    // device pixel its origin lies past a whole one (0 at scale 1 in a window, or at scale 2).
    struct Grid
    {
        float scale = 1.0f;
        juce::Point<float> offset;
        bool operator== (const Grid& other) const noexcept;
    };

    // The grid of a view painted through g. A window's peer paints its top-level component from a
    // whole device pixel; the view lies where the components above it put it.
    static Grid gridOf (juce::Graphics& g, const juce::Component& view);

    // An opaque layer (one that covers every pixel) keeps an image in the format it can be copied
    // into its target in (CopyingSoftwareRenderer), any other an ARGB one.
    explicit StillLayerImage (bool opaque = false)
        : opaqueLayer (opaque)
    {
    }

    void setOpaque (bool opaque);
    // The image is dropped, so a layer that shows nothing any more holds no memory.
    void release();

    // Whether the image was rendered for a view of this size on this grid, in the format g takes.
    bool fits (juce::Graphics& g, const Grid& grid, int widthPx, int heightPx) const;
    // Renders the layer afresh; the painter draws in the view's logical coordinates.
    void render (juce::Graphics& g, const Grid& grid, int widthPx, int heightPx, const Painter& paintLayer);
    // Paints more over the image as it stands: for a layer whose newest parts are drawn last.
    void renderOver (const Painter& paintMore);
    // Composites the image over the view it was rendered for, at (0, 0) of g.
    void draw (juce::Graphics& g) const;

    bool isRendered() const noexcept { return image.isValid(); }
    // How often the image changed: what a test counts to see a cache kept.
    int getRenderCount() const noexcept { return renderCount; }

private:
    static constexpr int tileSizePx = 16;
    static constexpr int joinBudgetPx = 128;
    // For each tile of an ARGB image that holds a pixel not fully transparent, the box around them,
    // neighbouring boxes joined where that is cheaper to draw.
    static juce::RectangleList<int> tilesWithContent (const juce::Image& image);

    void paintInto (const Painter& paint);

    bool opaqueLayer;
    juce::Image image;
    juce::RectangleList<int> contentTiles; // image pixels
    Grid imageGrid;
    bool searchTiles = false; // rendered for the copying renderer, which reads the image back cheaply
    int viewWidthPx = 0, viewHeightPx = 0;
    int renderCount = 0;
};
