#include "display/StillLayerImage.h"

#include <utility>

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

void StillLayerImage::draw (juce::Graphics& g, int widthPx, int heightPx, const Painter& paintLayer)
{
    if (widthPx < 1 || heightPx < 1)
        return;

    // Rendered at the display's pixel scale, so the image is drawn one pixel to one pixel.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto imageWidth = std::max (1, juce::roundToInt ((float) widthPx * scale));
    const auto imageHeight = std::max (1, juce::roundToInt ((float) heightPx * scale));

    if (! valid || image.getWidth() != imageWidth || image.getHeight() != imageHeight || ! juce::exactlyEqual (scale, imageScale))
    {
        if (image.getWidth() != imageWidth || image.getHeight() != imageHeight)
            image = juce::Image (opaqueLayer ? juce::Image::RGB : juce::Image::ARGB, imageWidth, imageHeight, true);
        else
            image.clear (image.getBounds());

        {
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale ((float) imageWidth / (float) widthPx, (float) imageHeight / (float) heightPx));
            paintLayer (imageGraphics);
        }

        contentBounds = opaqueLayer ? image.getBounds() : boundsOfContent (image);
        imageScale = scale;
        valid = true;
        ++renderCount;
    }

    if (contentBounds.isEmpty())
        return;

    // An image is drawn at the current opacity: the layer itself is not faded.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    // Only the part that holds something is composited: a layer of a few strokes costs their area.
    const auto content = contentBounds == image.getBounds() ? image : image.getClippedImage (contentBounds);

    if (image.getWidth() == widthPx && image.getHeight() == heightPx)
    {
        g.drawImageAt (content, contentBounds.getX(), contentBounds.getY());
        return;
    }

    g.drawImageTransformed (content,
                            juce::AffineTransform::translation ((float) contentBounds.getX(), (float) contentBounds.getY())
                                .scaled ((float) widthPx / (float) imageWidth, (float) heightPx / (float) imageHeight));
}

juce::Rectangle<int> StillLayerImage::boundsOfContent (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (row[x].getAlpha() != 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        }
    }

    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}
