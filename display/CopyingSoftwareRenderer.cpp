#include "display/CopyingSoftwareRenderer.h"

#include <cstring>

namespace
{
using RectangleClip = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
} // namespace

std::optional<juce::Image::PixelFormat> CopyingSoftwareRenderer::copyFormatOf (juce::Graphics& g)
{
    if (auto* renderer = dynamic_cast<CopyingSoftwareRenderer*> (&g.getInternalContext()))
        if (const auto format = renderer->stack->image.getFormat(); format == juce::Image::ARGB || format == juce::Image::RGB)
            return format;

    return std::nullopt;
}

bool CopyingSoftwareRenderer::drawOpaqueImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (auto* renderer = dynamic_cast<CopyingSoftwareRenderer*> (&g.getInternalContext()))
        if (renderer->copyOpaque (image, { x, y }))
            return true;

    g.drawImageAt (image, x, y);
    return false;
}

bool CopyingSoftwareRenderer::copyOpaque (const juce::Image& image, juce::Point<int> topLeft)
{
    auto& state = *stack.operator->(); // the current state: inside a transparency layer, the layer's

    if (! image.isValid() || state.clip == nullptr)
        return state.clip == nullptr; // nothing of the image would show

    // JUCE blends an image at the fill's alpha: only at full alpha is a copy the same.
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());

    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff
        || image.getFormat() != state.image.getFormat())
        return false;

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);

    if (source.pixelStride != target.pixelStride)
        return false;

    const auto origin = topLeft + state.transform.offset;
    const auto area = image.getBounds().withPosition (origin).getIntersection (state.image.getBounds());

    for (const auto& rectangle : rectangles->clip)
    {
        const auto piece = rectangle.getIntersection (area);
        const auto rowBytes = (size_t) (piece.getWidth() * target.pixelStride);

        for (int y = piece.getY(); y < piece.getBottom(); ++y)
            std::memcpy (target.getPixelPointer (piece.getX(), y), source.getPixelPointer (piece.getX() - origin.x, y - origin.y), rowBytes);
    }

    return true;
}
