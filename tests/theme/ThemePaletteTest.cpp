/*
 * Pins each palette getter, in dark and in light, to a fixed ARGB value, with a per-channel
 * tolerance where HSB or mixing maths rounds. Fill functions are checked by painting them into a
 * small image and reading one pixel back. Swatch and glow colours are checked as functions of a
 * given colour.
 */
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// The actual colour is a callable, so it is read inside expectColours, after the test has arranged
// its theme, not when the row is built.
struct ColourRow
{
    const char* what;
    std::function<juce::Colour()> actual;
    juce::uint32 expectedArgb;
    int tolerance = 0; // per channel, for colours that go through JUCE's HSB and mixing maths
};

// A row passes when all four channels lie within its tolerance. For example, tolerance 1 accepts a
// red of 0x28 against an expected 0x27. A failure names the row and prints both colours.
void expectColours (std::initializer_list<ColourRow> rows)
{
    for (const auto& row : rows)
    {
        const auto actual = row.actual();
        const juce::Colour expected (row.expectedArgb);
        const auto near = [&row] (int a, int b) { return std::abs (a - b) <= row.tolerance; };

        const auto matches = near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
                             && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());

        EXPECT_TRUE (matches) << row.what << ": " << actual.toString() << ", expected " << expected.toString();
    }
}

// The colour that a fill of the whole image leaves on a transparent pixel.
juce::Colour paintedPixel (void (*fill) (juce::Graphics&, const juce::Path&))
{
    // The final true clears the image, so every pixel starts transparent and the fill alone gives
    // the colour read back.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    juce::Path everything;
    everything.addRectangle (image.getBounds().toFloat());
    fill (g, everything);
    // An interior pixel that the rectangle covers fully.
    return image.getPixelAt (1, 1);
}

juce::Colour toneOfUnknownRole()
{
    // A role cast outside the named ones. The tests expect it to give each palette's base tone at
    // full alpha.
    return Theme::tone (Theme::palette().buttonTones, (ToneRole) 9);
}
} // namespace

TEST (ThemePalette, DarkGetters)
{
    ScopedThemeArrangement arrangement;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::dark);
    // Compares addresses: palette() hands out the dark palette object itself.
    EXPECT_EQ (&Theme::palette(), &Theme::darkPalette());

    // The shadow rows scale shadowAlpha by the argument and saturate at full. For shadow (1), 0.12
    // × 255 ≈ 30.6, which rounds to 0x1f, while 20 × 0.12 clamps to 0xff. A negative tint leaves
    // the background unchanged, like zero. fillPanelTint paints white at panelTintAlpha: 0.1 × 255
    // ≈ 26 = 0x1a.
    expectColours ({
        { "background", Theme::background, 0xff0e1111 },
        { "panelTint", Theme::panelTint, 0xffffffff },
        { "panelFill", Theme::panelFill, 0xff000000 },
        { "notchFill", Theme::notchFill, 0x00000000 },
        { "barFill", Theme::barFill, 0xff000000 },
        { "backgroundGlow", Theme::backgroundGlow, 0xffffffff },
        { "accent", Theme::accent, 0xff2fe3f5 },
        { "gridLine", Theme::gridLine, 0x10ffffff },
        { "zeroDbLine", Theme::zeroDbLine, 0x8cffffff },
        { "listBackground", Theme::listBackground, 0xff0e1111 },
        { "text", Theme::text, 0xffe8f0f8 },

        { "buttonIconDisabled", Theme::buttonIconDisabled, 0x42e8f0f8 }, // base at 0.26
        { "buttonIconIdle", Theme::buttonIconIdle, 0x94e8f0f8 },         // base at 0.58
        { "buttonIconHover", Theme::buttonIconHover, 0xebffffff },       // white at 0.92
        { "buttonIconActive", Theme::buttonIconActive, 0xff2fe3f5 },
        { "wheelToneDisabled", Theme::wheelToneDisabled, 0x42e8f0f8 },
        { "wheelActiveMuted", Theme::wheelActiveMuted, 0xbb2fe3f5 }, // accent at 0.733
        { "notchActive", Theme::notchActive, 0xff2fe3f5 },
        { "notchActiveContrast", Theme::notchActiveContrast, 0xff000000 },
        { "unknown tone role", toneOfUnknownRole, 0xffe8f0f8 },

        { "textEmphasis", Theme::textEmphasis, 0xf2e8f0f8 },
        { "textBody", Theme::textBody, 0xd9e8f0f8 },
        { "textSecondary", Theme::textSecondary, 0xa6e8f0f8 },
        { "textMuted", Theme::textMuted, 0x73e8f0f8 },
        { "textFaint", Theme::textFaint, 0x40e8f0f8 },
        { "hairline", Theme::hairline, 0x08e8f0f8 },
        { "textWash", Theme::textWash, 0x0fe8f0f8 },

        { "shadow (0)", [] { return Theme::shadow (0.0f); }, 0x00000000 },
        { "shadow (1)", [] { return Theme::shadow (1.0f); }, 0x1f000000 },
        { "shadow (20)", [] { return Theme::shadow (20.0f); }, 0xff000000 },
        { "tintedBackground (0)", [] { return Theme::tintedBackground (0.0f); }, 0xff0e1111 },
        { "tintedBackground (1)", [] { return Theme::tintedBackground (1.0f); }, 0xff272929, 1 },
        { "tintedBackground (-1)", [] { return Theme::tintedBackground (-1.0f); }, 0xff0e1111 },
        { "fillPanel", [] { return paintedPixel (Theme::fillPanel); }, 0xff000000 },
        { "fillPanelTint", [] { return paintedPixel (Theme::fillPanelTint); }, 0x1affffff, 2 },
    });

    // These alphas are the ones the fills and shadows above apply, so the two sets of expectations
    // must change together.
    EXPECT_FLOAT_EQ (Theme::panelTintAlpha(), 0.1f);
    EXPECT_FLOAT_EQ (Theme::barFillAlpha(), 0.4f);
    EXPECT_FLOAT_EQ (Theme::backgroundGlowAlpha(), 0.02f);
    EXPECT_FLOAT_EQ (Theme::palette().shadowAlpha, 0.12f);
}

TEST (ThemePalette, LightGetters)
{
    ScopedThemeArrangement arrangement;
    ScopedThemeArrangement::arrange (Theme::ThemeMode::light);
    // As in the dark test, palette() is expected to be the light palette object itself, not a
    // copy.
    EXPECT_EQ (&Theme::palette(), &Theme::lightPalette());

    // Here shadow (1) is 0.08 × 255 ≈ 20 = 0x14. fillPanelTint paints f1f4f5 at 0.48 × 255 ≈ 122 =
    // 0x7a. listBackground is the background at alpha 0x99, not opaque as in dark.
    expectColours ({
        { "background", Theme::background, 0xffeeeeee },
        { "panelTint", Theme::panelTint, 0xfff1f4f5 },
        { "panelFill", Theme::panelFill, 0xfffcfcfc },
        { "notchFill", Theme::notchFill, 0x00000000 },
        { "barFill", Theme::barFill, 0xfffcfcfc },
        { "backgroundGlow", Theme::backgroundGlow, 0xff75898e },
        { "accent", Theme::accent, 0xff0091b3 },
        { "gridLine", Theme::gridLine, 0x13000000 },
        { "zeroDbLine", Theme::zeroDbLine, 0x73000000 },
        { "listBackground", Theme::listBackground, 0x99eeeeee },
        { "text", Theme::text, 0xff0f172b },

        // Light tones mix the base 90a1b9 toward black instead of fading it.
        { "buttonIconDisabled", Theme::buttonIconDisabled, 0x734f5966, 1 }, // 45 % mix at 0.45
        { "buttonIconIdle", Theme::buttonIconIdle, 0xff4f5966, 1 },         // 45 % mix
        { "buttonIconHover", Theme::buttonIconHover, 0xff323841, 1 },       // 65 % mix
        { "buttonIconActive", Theme::buttonIconActive, 0xff0091b3 },
        { "wheelToneDisabled", Theme::wheelToneDisabled, 0x734f5966, 1 },
        { "wheelActiveMuted", Theme::wheelActiveMuted, 0xbb0091b3 },
        { "notchActive", Theme::notchActive, 0xff0091b3 },
        { "notchActiveContrast", Theme::notchActiveContrast, 0xff000000 },
        { "unknown tone role", toneOfUnknownRole, 0xff90a1b9 },

        { "textEmphasis", Theme::textEmphasis, 0xf20f172b },
        { "textBody", Theme::textBody, 0xd90f172b },
        { "textSecondary", Theme::textSecondary, 0xa60f172b },
        { "textMuted", Theme::textMuted, 0x730f172b },
        { "textFaint", Theme::textFaint, 0x400f172b },
        { "hairline", Theme::hairline, 0x080f172b },
        { "textWash", Theme::textWash, 0x0f0f172b },

        { "shadow (0)", [] { return Theme::shadow (0.0f); }, 0x00000000 },
        { "shadow (1)", [] { return Theme::shadow (1.0f); }, 0x14000000 },
        { "shadow (20)", [] { return Theme::shadow (20.0f); }, 0xff000000 },
        { "tintedBackground (0)", [] { return Theme::tintedBackground (0.0f); }, 0xffeeeeee },
        { "tintedBackground (1)", [] { return Theme::tintedBackground (1.0f); }, 0xffeff1f1, 1 },
        { "fillPanel", [] { return paintedPixel (Theme::fillPanel); }, 0xfffcfcfc },
        { "fillPanelTint", [] { return paintedPixel (Theme::fillPanelTint); }, 0x7af1f4f5, 2 },
    });

    // Light alphas are far higher than dark ones, since the tints lie near an already light
    // background.
    EXPECT_FLOAT_EQ (Theme::panelTintAlpha(), 0.48f);
    EXPECT_FLOAT_EQ (Theme::barFillAlpha(), 0.84f);
    EXPECT_FLOAT_EQ (Theme::backgroundGlowAlpha(), 0.1f);
    EXPECT_FLOAT_EQ (Theme::palette().shadowAlpha, 0.08f);
}

// These take the colour as an argument. With red, swatchHover keeps about 0.85 of the channel
// (0xd9) and swatchIdle about 0.62 (0x9e). swatchDisabled greys the colour: white gives 0x57 in
// every channel. ledGlow has alpha 0x66, 0.4 × 255.
TEST (ThemePalette, SwatchAndGlowColoursOfAPaletteColour)
{
    const juce::Colour red (0xffff0000);
    const juce::Colour coral (0xffff6b6b);

    expectColours ({
        { "swatchActive", [&] { return Theme::swatchActive (coral); }, 0xffff6b6b },
        { "swatchHover", [&] { return Theme::swatchHover (red); }, 0xffd90000, 1 },
        { "swatchIdle", [&] { return Theme::swatchIdle (red); }, 0xff9e0000, 1 },
        { "swatchDisabled", [&] { return Theme::swatchDisabled (red); }, 0xff572323, 1 },
        { "swatchDisabled of white", [] { return Theme::swatchDisabled (juce::Colours::white); }, 0xff575757, 1 },
        { "ledGlow", [&] { return Theme::ledGlow (coral); }, 0x66ff3f3f, 1 },
        { "ledGlow at full saturation", [&] { return Theme::ledGlow (red); }, 0x66ff1b1b, 1 },
    });
}
