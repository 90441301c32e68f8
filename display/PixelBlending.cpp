/*
 * Blends premultiplied ARGB rows with SSE2 four pixels at a time where the compiler targets it,
 * leaving the last width % 4 pixels, or all of them elsewhere, to JUCE's per-pixel blend.
 */
#include "display/PixelBlending.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUELVISTO_SSE2_BLEND 1
#endif

namespace
{
#if QUELVISTO_SSE2_BLEND
// Four source pixels blended onto four target pixels.
__m128i blendFour (__m128i source, __m128i target) noexcept
{
    const auto lowBytes = _mm_set1_epi32 (0x00ff00ff);
    // 256 less each pixel's alpha: a source alpha of 128 keeps 128/256 of the target.
    const auto keep = _mm_sub_epi32 (_mm_set1_epi32 (0x100), _mm_srli_epi32 (source, 24));
    // The factor copied into both 16-bit halves of each pixel, so each byte lane is scaled by it.
    const auto keepInBothLanes = _mm_or_si128 (keep, _mm_slli_epi32 (keep, 16));
    const auto blendBytes = [&] (__m128i sourceBytes, __m128i targetBytes) {
        const auto scaled = _mm_srli_epi16 (_mm_mullo_epi16 (targetBytes, keepInBothLanes), 8);
        // A target byte 200 with keep 128 becomes 100; adding a source byte 60 gives 160, capped
        // at 255.
        return _mm_min_epi16 (_mm_add_epi16 (sourceBytes, scaled), _mm_set1_epi16 (0xff));
    };
    // Bytes 0 and 2 of each pixel in one pass, bytes 1 and 3 shifted down in the other, so every
    // product has 16 bits of room.
    const auto even = blendBytes (_mm_and_si128 (source, lowBytes), _mm_and_si128 (target, lowBytes));
    const auto odd = blendBytes (_mm_and_si128 (_mm_srli_epi32 (source, 8), lowBytes), _mm_and_si128 (_mm_srli_epi32 (target, 8), lowBytes));
    return _mm_or_si128 (even, _mm_slli_epi32 (odd, 8));
}

__m128i loadFour (const juce::PixelARGB* pixels) noexcept { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixels)); }
void storeFour (juce::PixelARGB* pixels, __m128i values) noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels), values); }
#endif
} // namespace

namespace PixelBlending
{
void blendRow (juce::PixelARGB* target, const juce::PixelARGB* source, int width) noexcept
{
    int x = 0;
#if QUELVISTO_SSE2_BLEND
    // Whole groups of four; the loop below finishes the rest from the same x.
    for (; x + 4 <= width; x += 4)
        storeFour (target + x, blendFour (loadFour (source + x), loadFour (target + x)));
#endif

    for (; x < width; ++x)
        target[x].blend (source[x]);
}

void blendColour (juce::PixelARGB* target, juce::PixelARGB colour, int width) noexcept
{
    int x = 0;
#if QUELVISTO_SSE2_BLEND
    // The colour repeated in all four lanes, blended like a row of identical source pixels.
    const auto four = _mm_set1_epi32 ((int) colour.getNativeARGB());

    for (; x + 4 <= width; x += 4)
        storeFour (target + x, blendFour (four, loadFour (target + x)));
#endif

    for (; x < width; ++x)
        target[x].blend (colour);
}
} // namespace PixelBlending
