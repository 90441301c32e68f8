#include "display/StillLayerImage.h"

#include "display/CopyingSoftwareRenderer.h"

#include <utility>

namespace
{
int area (juce::Rectangle<int> r) noexcept { return r.getWidth() * r.getHeight(); }
} // namespace

bool StillLayerImage::Grid::operator== (const Grid& other) const noexcept
{
    return juce::exactlyEqual (scale, other.scale) && offset == other.offset;
}

StillLayerImage::Grid StillLayerImage::gridOf (juce::Graphics& g, const juce::Component& view)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto* top = view.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&view, juce::Point<float>());
    // The top-level component's units per device pixel, over the transforms between it and the view.
    const auto viewUnitsInTop = top->getLocalPoint (&view, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    const auto devicePerTopUnit = viewUnitsInTop > 0.0f ? scale / viewUnitsInTop : scale;

    // Computed as JUCE combines the transforms, so that the image's fraction is the device's; a
    // product such as 1.1 x 10 that misses its whole pixel by a rounding error lands on it.
    const auto fraction = [devicePerTopUnit] (float topUnits) {
        const auto device = topUnits * devicePerTopUnit;
        const auto part = device - std::floor (device);
        return part < 1.0e-3f || part > 1.0f - 1.0e-3f ? 0.0f : part;
    };

    return { scale, { fraction (origin.x), fraction (origin.y) } };
}

void StillLayerImage::setOpaque (bool opaque)
{
    if (std::exchange (opaqueLayer, opaque) != opaque)
        release();
}

void StillLayerImage::release()
{
    image = {};
    contentTiles.clear();
}

namespace
{
// The device pixels a view's length covers from its offset on, partly covered ones included.
int devicePixels (float offset, int logicalPx, float scale)
{
    return std::max (1, (int) std::ceil (offset + (float) logicalPx * scale - 1.0e-3f));
}

juce::Image::PixelFormat formatFor (juce::Graphics& g, bool opaque, const juce::Image& kept)
{
    // An opaque layer drawn into a plain context, such as another layer's image, keeps its format.
    const auto keptFormat = kept.isValid() ? kept.getFormat() : juce::Image::RGB;
    return opaque ? CopyingSoftwareRenderer::copyFormatOf (g).value_or (keptFormat) : juce::Image::ARGB;
}
} // namespace

bool StillLayerImage::fits (juce::Graphics& g, const Grid& grid, int widthPx, int heightPx) const
{
    return image.isValid() && grid == imageGrid && widthPx == viewWidthPx && heightPx == viewHeightPx
           && image.getFormat() == formatFor (g, opaqueLayer, image);
}

void StillLayerImage::render (juce::Graphics& g, const Grid& grid, int widthPx, int heightPx, const Painter& paintLayer)
{
    if (widthPx < 1 || heightPx < 1)
        return;

    const auto format = formatFor (g, opaqueLayer, image);
    const auto imageWidth = devicePixels (grid.offset.x, widthPx, grid.scale);
    const auto imageHeight = devicePixels (grid.offset.y, heightPx, grid.scale);

    if (image.getWidth() == imageWidth && image.getHeight() == imageHeight && image.getFormat() == format)
        image.clear (image.getBounds());
    else
        image = juce::Image (format, imageWidth, imageHeight, true);

    imageGrid = grid;
    viewWidthPx = widthPx;
    viewHeightPx = heightPx;
    // Reading the image back is cheap only where it lives in memory, as under the copying
    // renderer; elsewhere it may live on a graphics card, and the whole image is drawn.
    searchTiles = ! opaqueLayer && CopyingSoftwareRenderer::of (g) != nullptr;
    paintInto (paintLayer);
}

void StillLayerImage::renderOver (const Painter& paintMore)
{
    if (image.isValid())
        paintInto (paintMore);
}

void StillLayerImage::paintInto (const Painter& paint)
{
    {
        // Image pixel (0, 0) is the device pixel that the view's origin lies in.
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (imageGrid.scale).translated (imageGrid.offset));
        paint (imageGraphics);
    }

    contentTiles = searchTiles ? tilesWithContent (image) : juce::RectangleList<int> (image.getBounds());
    ++renderCount;
}

void StillLayerImage::draw (juce::Graphics& g) const
{
    if (contentTiles.isEmpty())
        return;

    // Only the tiles that hold something are composited: a layer of a few strokes costs their
    // area, not the view's. An image is drawn at the current opacity: the layer is not faded.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    if (imageGrid == Grid{})
    {
        // Any other context takes the whole image in one draw, which it may keep as it is.
        if (CopyingSoftwareRenderer::of (g) == nullptr)
        {
            g.drawImageAt (image, 0, 0);
            return;
        }

        // Tile by tile: under a clip of many tiles, JUCE would carve the image's edge table by
        // every rectangle between them, row by row, which costs more than the tiles' own blends.
        const auto clip = g.getClipBounds();

        for (const auto& tile : contentTiles)
            if (const auto piece = tile.getIntersection (clip); ! piece.isEmpty())
            {
                if (opaqueLayer)
                    CopyingSoftwareRenderer::drawOpaqueImageAt (g, image.getClippedImage (piece), piece.getX(), piece.getY());
                else
                    g.drawImageAt (image.getClippedImage (piece), piece.getX(), piece.getY());
            }

        return;
    }

    // Each tile goes back to the device pixels it was rendered on: a translation by whole device
    // pixels, which JUCE blits rather than resamples. The low quality makes it round a transform
    // that lands a rounding error short of a whole pixel, instead of resampling the image.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (const auto& tile : contentTiles)
    {
        const auto toView = juce::AffineTransform::translation ((float) tile.getX() - imageGrid.offset.x, (float) tile.getY() - imageGrid.offset.y)
                                .scaled (1.0f / imageGrid.scale);

        if (g.clipRegionIntersects (juce::Rectangle<float> (0.0f, 0.0f, (float) tile.getWidth(), (float) tile.getHeight()).transformedBy (toView).getSmallestIntegerContainer()))
            g.drawImageTransformed (image.getClippedImage (tile), toView);
    }
}

juce::RectangleList<int> StillLayerImage::tilesWithContent (const juce::Image& image)
{
    CopyingSoftwareRenderer::countShortcut();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::RectangleList<int> tiles;

    for (int top = 0; top < image.getHeight(); top += tileSizePx)
    {
        const auto bottom = std::min (top + tileSizePx, image.getHeight());
        juce::Rectangle<int> run; // the boxes of this row of tiles not yet added

        for (int left = 0; left < image.getWidth(); left += tileSizePx)
        {
            const auto right = std::min (left + tileSizePx, image.getWidth());
            juce::Rectangle<int> ink;

            // Each tile keeps only the box around its ink, since a thin stroke crosses a tile.
            for (int y = top; y < bottom; ++y)
            {
                const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = left; x < right; ++x)
                    if (row[x].getAlpha() != 0)
                        ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            }

            if (ink.isEmpty())
                continue;

            // Neighbours in a row of tiles are joined while the pixels that adds cost less than a
            // draw of its own, which costs about as much as blending 150 pixels onto an RGB window
            // and 300 onto an ARGB one. Joined boxes stay within their row, so no pixel is blended
            // twice.
            const auto joined = run.getUnion (ink);

            if (run.isEmpty() || area (joined) - area (run) - area (ink) <= joinBudgetPx)
            {
                run = joined;
                continue;
            }

            tiles.addWithoutMerging (run);
            run = ink;
        }

        if (! run.isEmpty())
            tiles.addWithoutMerging (run);
    }

    return tiles;
}
