#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The RTA bars' vertical gradients composited once over the spectrum view's still layers, so a
// frame copies a bar's whole rows from an image instead of blending a gradient into each pixel.
// One image per gradient kind (the base fill, the strong DR part) holds every bar at the plot's
// full height over the still layers beneath it. fill() draws a gradient rectangle as
// Graphics::fillRect would: the rows the rectangle covers wholly come from the image, and the
// partly covered rows at its ends are blended with the coverage JUCE's edge table gives them, from
// a column of the gradient; the pixels are the same.
//
// The images stand in for a fill only over the still layers drawn one pixel to one pixel, and
// only while no two bars share a pixel column (a column holds one bar's blend in the image).
//
// Message thread only, inside the view's paint.
class SpectrumComponentBarImages
{
public:
    enum class Kind
    {
        base,
        strong
    };

    // One bar: its horizontal extent in view pixels and its two gradients.
    struct Bar
    {
        juce::Range<float> columns;
        juce::ColourGradient base, strong;
    };

    // Makes the images hold these bars over the still layers that paintStill draws (at
    // widthPx x heightPx, scale 1, in the given pixel format), unless they already do for the same
    // stillVersion. False, and fill() then blends directly, when two bars share a pixel column.
    bool prepare (const std::vector<Bar>& bars, juce::Image::PixelFormat format, int widthPx, int heightPx, int stillVersion, const std::function<void (juce::Graphics&)>& paintStill);
    void release();

    // The bar's gradient of this kind over rect, which lies inside the bar's columns: from the
    // image when prepared, else as g.setGradientFill and g.fillRect draw it.
    void fill (juce::Graphics& g, Kind kind, const juce::ColourGradient& gradient, juce::Rectangle<float> rect) const;

    // Shares out the rows that every bar's base fill (one rect a bar) covers
    // wholly, from the first bar's columns to the last's: in them the base image is the still
    // layers with every bar over them, so drawShared() copies them once, and fill() copies from
    // its image only the rows above them. The area is returned, for the still layers to leave out.
    juce::Rectangle<int> shareRowsCoveredByAll (const std::vector<juce::Rectangle<float>>& baseFills);
    void drawShared (juce::Graphics& g) const;

    // Whether bars drawn as given share no pixel column (a bar's columns run from its left edge's
    // pixel to its right edge's, in JUCE's 1/256 pixel steps).
    static bool ownTheirColumns (const std::vector<Bar>& bars);

private:
    struct Key
    {
        std::vector<Bar> bars;
        juce::Image::PixelFormat format = juce::Image::RGB;
        int widthPx = 0, heightPx = 0, stillVersion = -1;
        bool operator== (const Key& other) const;
    };

    // A gradient drawn into a column one pixel wide over nothing: each row holds the very pixel
    // the gradient blends on that row.
    struct GradientColumn
    {
        juce::ColourGradient gradient;
        juce::Image column;
    };

    static void fillDirectly (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> rect);
    static GradientColumn columnOf (const juce::ColourGradient& gradient, int heightPx);
    // One partly covered row of a gradient rectangle.
    void fillEndRow (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> row) const;
    // The rows that fill() copies from an image for rect, over the columns it touches, less the
    // shared rows; empty when it would blend it all directly.
    juce::Rectangle<int> wholeRowPiece (juce::Rectangle<float> rect) const;
    static void drawPiece (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> piece);

    Key key;
    bool ready = false;
    juce::Image baseImage, strongImage;
    std::vector<GradientColumn> gradientColumns; // one for each gradient of the bars
    juce::Rectangle<int> shared;
};
