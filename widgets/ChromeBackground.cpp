/*
 * Paints a backdrop: a flat fill of the theme background, then a cached image of two elliptical
 * glows, one reaching down from the top edge and one reaching up from the bottom over about half
 * that height, dithered with per-pixel noise. The image is built on paint, kept while the owner's
 * size holds, and dropped on a theme change. revision rises each time the cached image is replaced
 * or dropped.
 */
#include "widgets/ChromeBackground.h"

#include <cmath>
#include <utility>

namespace
{
// Interleaved gradient noise on integer pixel coordinates: a dither without visible pattern.
float gradientNoise (int x, int y)
{
    const auto frac = [] (float a) { return a - std::floor (a); };
    const auto t = 0.06711056f * (float) x + 0.00583715f * (float) y;
    // Gives a value in [0, 1) that varies from pixel to pixel; the caller subtracts 0.5 so the
    // dither averages to zero.
    return frac (52.982918f * frac (t));
}
} // namespace

ChromeBackground::ChromeBackground (juce::Component& ownerComponent)
    : owner (ownerComponent)
{
    // Paired with removal in the destructor, so the theme's list never holds a pointer to a
    // deleted background.
    Theme::addListener (this);
}

ChromeBackground::~ChromeBackground()
{
    Theme::removeListener (this);
}

void ChromeBackground::paint (juce::Graphics& g)
{
    g.fillAll (Theme::background());

    // Only a missing image is rebuilt here; after a resize the old image is stretched until
    // render() runs.
    if (image.isNull())
        render();

    // render() leaves the image null for an owner with no area.
    if (image.isNull())
        return;

    if (image.getWidth() == owner.getWidth() && image.getHeight() == owner.getHeight())
        g.drawImageAt (image, 0, 0);
    else
        g.drawImage (image, owner.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ChromeBackground::render()
{
    const auto width = owner.getWidth();
    const auto height = owner.getHeight();

    if (width <= 0 || height <= 0)
    {
        // exchange hands back the old image, so revision rises only when a valid image was
        // actually dropped.
        if (std::exchange (image, juce::Image()).isValid())
            ++revision;

        return;
    }

    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        return;

    image = renderGlowImage (width, height);
    ++revision;
}

void ChromeBackground::themeChanged()
{
    // Dropping rather than rebuilding leaves the work to the next paint, which reads the new
    // palette.
    image = juce::Image();
    ++revision;
    owner.repaint();
}

juce::Image ChromeBackground::renderGlowImage (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    const auto glow = Theme::backgroundGlow();
    const auto red = glow.getFloatRed();
    const auto green = glow.getFloatGreen();
    const auto blue = glow.getFloatBlue();
    const auto strength = Theme::backgroundGlowAlpha();
    const auto falloff = Theme::glowFalloff();
    const auto noiseAmplitude = Theme::glowNoiseAmplitude();
    const auto lowerStretch = Theme::glowLowerStretch();
    // Floored at one pixel so the divisions below stay finite for tiny images.
    const auto reachX = juce::jmax ((float) width * Theme::glowWidthFactor(), 1.0f);
    const auto reachY = juce::jmax ((float) height * Theme::glowHeightFactor(), 1.0f);
    const auto centreX = (float) width * 0.5f;
    const auto rimValue = std::exp (-falloff);
    // With falloff 3 the rim value is about 0.0498 and the normaliser about 1.052, so the centre
    // maps to (1 − 0.0498) × 1.052 = 1; the floor keeps a falloff of 0 from dividing by zero.
    const auto normaliser = 1.0f / juce::jmax (1.0f - rimValue, 0.0001f);

    // Each glow falls from 1 at its centre to exactly 0 at its elliptical rim.
    const auto glowAt = [&] (float distanceSquared) {
        return juce::jmax ((std::exp (-falloff * distanceSquared) - rimValue) * normaliser, 0.0f);
    };

    // Cleared to transparent, so skipped pixels leave the flat fill showing.
    juce::Image result (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto fromTop = ((float) y + 0.5f) / reachY;
        const auto fromBottom = ((float) height - ((float) y + 0.5f)) / reachY;
        const auto upper = fromTop * fromTop;
        const auto lower = lowerStretch * fromBottom * fromBottom;

        // Rows past both rims hold no glow, so the whole row is skipped.
        if (upper >= 1.0f && lower >= 1.0f)
            continue;

        for (int x = 0; x < width; ++x)
        {
            const auto across = ((float) x + 0.5f - centreX) / reachX;
            const auto d = across * across;
            auto v = 0.0f;

            if (d + upper < 1.0f)
                v = glowAt (d + upper);

            // Where the glows overlap, the brighter one wins.
            if (d + lower < 1.0f)
                v = juce::jmax (glowAt (d + lower), v);

            if (v <= 0.0f)
                continue;

            v *= strength;

            if (noiseAmplitude > 0.0f)
                v += (gradientNoise (x, y) - 0.5f) * noiseAmplitude / 255.0f;

            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (red, green, blue, juce::jlimit (0.0f, 1.0f, v)));
        }
    }

    return result;
}
