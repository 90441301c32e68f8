#include "display/CopyingSoftwareRenderer.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUELVISTO_SSE2_BLEND 1
#endif

namespace
{
using RectangleClip = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;

// PixelARGB::blend on each pixel: the target's channels scaled by 256 less the source's alpha,
// shifted down by 8 and added to the source's, at most 255. In 16-bit lanes each product and sum
// fits, so four pixels at a time give the very same values.
void blendRow (juce::PixelARGB* to, const juce::PixelARGB* from, int width) noexcept
{
    int x = 0;
#if QUELVISTO_SSE2_BLEND
    const auto lowBytes = _mm_set1_epi32 (0x00ff00ff);
    const auto full = _mm_set1_epi32 (0x100);
    const auto largest = _mm_set1_epi16 (0xff);

    for (; x + 4 <= width; x += 4)
    {
        const auto source = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + x));
        const auto target = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (to + x));
        const auto keep = _mm_sub_epi32 (full, _mm_srli_epi32 (source, 24));
        const auto keepInBothLanes = _mm_or_si128 (keep, _mm_slli_epi32 (keep, 16));
        const auto blendBytes = [&] (__m128i sourceBytes, __m128i targetBytes) {
            const auto scaled = _mm_srli_epi16 (_mm_mullo_epi16 (targetBytes, keepInBothLanes), 8);
            return _mm_min_epi16 (_mm_add_epi16 (sourceBytes, scaled), largest);
        };
        const auto even = blendBytes (_mm_and_si128 (source, lowBytes), _mm_and_si128 (target, lowBytes));
        const auto odd = blendBytes (_mm_and_si128 (_mm_srli_epi32 (source, 8), lowBytes), _mm_and_si128 (_mm_srli_epi32 (target, 8), lowBytes));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + x), _mm_or_si128 (even, _mm_slli_epi32 (odd, 8)));
    }
#endif

    for (; x < width; ++x)
        to[x].blend (from[x]);
}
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
        if (renderer->drawRows (image, { x, y }, Rows::copied))
            return true;

    g.drawImageAt (image, x, y);
    return false;
}

bool CopyingSoftwareRenderer::drawTranslucentImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (auto* renderer = dynamic_cast<CopyingSoftwareRenderer*> (&g.getInternalContext()))
        if (image.getFormat() == juce::Image::ARGB && renderer->drawRows (image, { x, y }, Rows::blended))
            return true;

    g.drawImageAt (image, x, y);
    return false;
}

bool CopyingSoftwareRenderer::drawRows (const juce::Image& image, juce::Point<int> topLeft, Rows rows)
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

    const auto origin = topLeft + state.transform.offset;
    const auto area = image.getBounds().withPosition (origin).getIntersection (state.image.getBounds());

    for (const auto& rectangle : rectangles->clip)
    {
        const auto piece = rectangle.getIntersection (area);
        const auto rowBytes = (size_t) (piece.getWidth() * target.pixelStride);

        for (int y = piece.getY(); y < piece.getBottom(); ++y)
        {
            auto* to = target.getPixelPointer (piece.getX(), y);
            const auto* from = source.getPixelPointer (piece.getX() - origin.x, y - origin.y);

            if (rows == Rows::copied)
                std::memcpy (to, from, rowBytes);
            else
                blendRow (reinterpret_cast<juce::PixelARGB*> (to), reinterpret_cast<const juce::PixelARGB*> (from), piece.getWidth());
        }
    }

    return true;
}
