#include "display/StillLayerImage.h"

#include "display/CopyingSoftwareRenderer.h"

#include <utility>

namespace
{
int area (juce::Rectangle<int> r) noexcept { return r.getWidth() * r.getHeight(); }
} // namespace

void StillLayerImage::setOpaque (bool opaque)
{
    if (std::exchange (opaqueLayer, opaque) != opaque)
        release();
}

void StillLayerImage::release()
{
    image = {};
    valid = false;
}

void StillLayerImage::refresh (juce::Graphics& g, int widthPx, int heightPx, const Painter& paintLayer)
{
    if (widthPx < 1 || heightPx < 1)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // An opaque layer drawn into a plain context, such as another layer's image, keeps its format.
    const auto keptFormat = image.isValid() ? image.getFormat() : juce::Image::RGB;
    const auto format = opaqueLayer ? CopyingSoftwareRenderer::copyFormatOf (g).value_or (keptFormat) : juce::Image::ARGB;

    // Rendered at the display's pixel scale, so the image is drawn one pixel to one pixel.
    const auto imageWidth = std::max (1, juce::roundToInt ((float) widthPx * scale));
    const auto imageHeight = std::max (1, juce::roundToInt ((float) heightPx * scale));

    const auto sameImage = image.getWidth() == imageWidth && image.getHeight() == imageHeight && image.getFormat() == format;

    if (valid && sameImage && juce::exactlyEqual (scale, imageScale))
        return;

    if (! sameImage)
        image = juce::Image (format, imageWidth, imageHeight, true);
    else
        image.clear (image.getBounds());

    {
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) imageWidth / (float) widthPx, (float) imageHeight / (float) heightPx));
        paintLayer (imageGraphics);
    }

    // Reading the image back is cheap only where it lives in memory, as under the copying
    // renderer; elsewhere it may live on a graphics card, and the whole image is drawn.
    const auto searchTiles = ! opaqueLayer && CopyingSoftwareRenderer::of (g) != nullptr;
    contentTiles = searchTiles ? tilesWithContent (image) : juce::RectangleList<int> (image.getBounds());
    imageScale = scale;
    valid = true;
    ++renderCount;
}

void StillLayerImage::draw (juce::Graphics& g, int widthPx, int heightPx, const Painter& paintLayer)
{
    if (widthPx < 1 || heightPx < 1)
        return;

    refresh (g, widthPx, heightPx, paintLayer);
    const auto imageWidth = image.getWidth();
    const auto imageHeight = image.getHeight();

    if (contentTiles.isEmpty())
        return;

    // Only the tiles that hold something are composited: a layer of a few strokes costs their
    // area, not the view's. An image is drawn at the current opacity: the layer is not faded.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    if (image.getWidth() == widthPx && image.getHeight() == heightPx)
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
                    CopyingSoftwareRenderer::drawTranslucentImageAt (g, image.getClippedImage (piece), piece.getX(), piece.getY());
            }

        return;
    }

    const auto toView = juce::AffineTransform::scale ((float) widthPx / (float) imageWidth, (float) heightPx / (float) imageHeight);
    juce::RectangleList<int> tilesInView;

    for (const auto& tile : contentTiles)
        tilesInView.addWithoutMerging (tile.toFloat().transformedBy (toView).getSmallestIntegerContainer());

    if (g.reduceClipRegion (tilesInView))
        g.drawImageTransformed (image, toView);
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
