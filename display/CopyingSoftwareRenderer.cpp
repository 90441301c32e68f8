/*
 * Draws an opaque image by copying its rows straight into the software renderer's target, instead
 * of blending pixel by pixel. This applies only when the formats and strides match, the clip is a
 * rectangle list, the transform only translates and the fill is at full alpha. Otherwise it leaves
 * the drawing to JUCE's drawImageAt.
 */
#include "display/CopyingSoftwareRenderer.h"

#include <cstring>

namespace
{
using RectangleClip = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
} // namespace

CopyingSoftwareRenderer* CopyingSoftwareRenderer::of (juce::Graphics& g) noexcept
{
    return dynamic_cast<CopyingSoftwareRenderer*> (&g.getInternalContext());
}

// Targets of any format but ARGB or RGB give nothing, as does any context that is not a copying
// renderer.
std::optional<juce::Image::PixelFormat> CopyingSoftwareRenderer::copyFormatOf (juce::Graphics& g)
{
    if (auto* renderer = of (g))
        if (const auto format = renderer->stack->image.getFormat(); format == juce::Image::ARGB || format == juce::Image::RGB)
            return format;

    return std::nullopt;
}

bool CopyingSoftwareRenderer::drawOpaqueImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    // A null clip also counts as a shortcut taken, though nothing is copied.
    if (auto* renderer = of (g); renderer != nullptr && renderer->copyRows (image, { x, y }))
    {
        countShortcut();
        return true;
    }

    g.drawImageAt (image, x, y);
    return false;
}

bool CopyingSoftwareRenderer::copyRows (const juce::Image& image, juce::Point<int> topLeft)
{
    auto& state = *stack.operator->(); // the current state: inside a transparency layer, the layer's

    if (! image.isValid() || image.getFormat() != state.image.getFormat())
        return false;

    if (state.clip == nullptr)
        return true; // nothing of the image would show

    // JUCE blends an image at the fill's alpha: only at full alpha are these rows the same.
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff)
        return false;

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);

    if (source.pixelStride != target.pixelStride)
        return false;

    // Example: image at x 10, translation offset 5, ARGB stride 4: origin.x is 15, and a clip
    // rectangle spanning 0 to 50 gives a 35-pixel piece, so 140 bytes a row.
    const auto origin = topLeft + state.transform.offset;
    const auto area = image.getBounds().withPosition (origin).getIntersection (state.image.getBounds());

    for (const auto& rectangle : rectangles->clip)
    {
        // The area lies inside both the image and the target, so each row stays in bounds; an
        // empty piece has no rows to copy.
        const auto piece = rectangle.getIntersection (area);
        const auto rowBytes = (size_t) (piece.getWidth() * target.pixelStride);

        for (int y = piece.getY(); y < piece.getBottom(); ++y)
            std::memcpy (target.getPixelPointer (piece.getX(), y), source.getPixelPointer (piece.getX() - origin.x, y - origin.y), rowBytes);
    }

    return true;
}
