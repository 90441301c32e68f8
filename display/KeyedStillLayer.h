#pragma once

#include "display/StillLayerImage.h"

#include <optional>
#include <vector>

// A still layer kept in an image with the values it was drawn from: what all of it shows depends
// on (Shared: a mapping, a theme, a backdrop) and, for a layer of items drawn in order one over
// another, one Item per item (its look). Each paint hands over the values as they are now: the
// layer is rendered afresh when the shared values, an item, the view's size or its device grid
// differ; when only items were added after the last drawn one, just those are drawn over the
// image, which gives the very pixels a render afresh would; otherwise the image is composited as
// it stands. So a change re-renders the layers whose values it touches, and nothing else, and no
// listener has to remember to invalidate anything.
//
// Message thread only, inside the view's paint.
template <typename Shared, typename Item = int>
class KeyedStillLayer
{
public:
    // Paints the shared part (when first is 0) and the items from index first on.
    using PaintFrom = std::function<void (juce::Graphics&, size_t first)>;

    explicit KeyedStillLayer (bool opaque = false)
        : image (opaque)
    {
    }

    // Brings the image up to date with the values now, for a view painted through g.
    void refresh (juce::Graphics& g, const juce::Component& view, Shared shared, std::vector<Item> items, const PaintFrom& paintFrom)
    {
        const auto widthPx = view.getWidth();
        const auto heightPx = view.getHeight();

        if (widthPx < 1 || heightPx < 1)
            return;

        const auto grid = StillLayerImage::gridOf (g, view);
        const auto sameItemsFirst = builtShared.has_value() && *builtShared == shared && builtItems.size() <= items.size()
                                    && std::equal (builtItems.begin(), builtItems.end(), items.begin());

        if (! image.fits (g, grid, widthPx, heightPx) || ! sameItemsFirst)
        {
            image.render (g, grid, widthPx, heightPx, [&] (juce::Graphics& imageGraphics) { paintFrom (imageGraphics, 0); });
            itemRenders += (int) items.size();
        }
        else if (builtItems.size() < items.size())
        {
            const auto first = builtItems.size();
            image.renderOver ([&] (juce::Graphics& imageGraphics) { paintFrom (imageGraphics, first); });
            itemRenders += (int) (items.size() - first);
        }
        else
        {
            return;
        }

        builtShared = std::move (shared);
        builtItems = std::move (items);
    }

    void draw (juce::Graphics& g, const juce::Component& view, Shared shared, std::vector<Item> items, const PaintFrom& paintFrom)
    {
        refresh (g, view, std::move (shared), std::move (items), paintFrom);
        image.draw (g);
    }

    void draw (juce::Graphics& g, const juce::Component& view, Shared shared, const StillLayerImage::Painter& paint)
    {
        draw (g, view, std::move (shared), {}, [&paint] (juce::Graphics& target, size_t) { paint (target); });
    }

    // Composites the image as the last refresh left it.
    void drawAsItIs (juce::Graphics& g) const { image.draw (g); }

    void setOpaque (bool opaque)
    {
        image.setOpaque (opaque);
        forget();
    }

    // The image and the values are dropped, so a layer that shows nothing holds no memory.
    void release()
    {
        image.release();
        forget();
    }

    // How often the image changed, and how many items were drawn into it in all.
    int getRenderCount() const noexcept { return image.getRenderCount(); }
    int getItemRenderCount() const noexcept { return itemRenders; }

private:
    void forget()
    {
        builtShared.reset();
        builtItems.clear();
    }

    StillLayerImage image;
    std::optional<Shared> builtShared;
    std::vector<Item> builtItems;
    int itemRenders = 0;
};
