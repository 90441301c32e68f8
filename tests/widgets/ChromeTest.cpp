/*
 * Tests ChromeBackground's glow image and ChromePanel's fills. Glow images are rendered directly
 * with renderGlowImage, or drawn through a small owner component by WidgetTestSupport::render, and
 * then checked pixel by pixel. The background caches one image per size: it reuses that image
 * while the size holds, stretches it during a resize, and drops it when the theme changes. For
 * each fill style, ChromePanel must paint its body first and then call paintHeader once.
 */
#include "WidgetTestSupport.h"

#include "widgets/ChromeBackground.h"
#include "widgets/ChromePanel.h"

#include <gtest/gtest.h>

namespace
{
// An editor stand-in that paints its background the way the editor does.
struct Owner : juce::Component
{
    // The owner's 900 x 568 size matches the directly rendered glow images, so window pixels line
    // up with image pixels; for example, (450, 284) is the centre.
    Owner() { setSize (900, 568); }

    // Painting only through the background lets the tests see whether a paint reused, stretched or
    // re-rendered its cached image.
    void paint (juce::Graphics& g) override { background.paint (g); }

    ChromeBackground background{ *this };
};

struct HeaderPanel : ChromePanel
{
    explicit HeaderPanel (int style)
        : ChromePanel (style)
    {
        setSize (40, 30);
    }

    void paintHeader (juce::Graphics& g) override
    {
        // The count lets a test check that one render calls paintHeader exactly once.
        ++headers;
        g.setColour (juce::Colours::red);
        // This red band covers rows 0 to 4; sampling it shows that the header is drawn over the
        // body fill.
        g.fillRect (0, 0, 40, 5);
    }

    int headers = 0;
};

const void* pixelsOf (const juce::Image& image)
{
    // Two images give the same address only when they share pixel data, so equal results mean the
    // cached image was reused rather than rendered again.
    return image.getPixelData().get();
}
} // namespace

TEST (ChromeBackground, GlowsAtTheTopAndBottomInTheDarkPalette)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    const auto image = ChromeBackground::renderGlowImage (900, 568);
    ASSERT_EQ (image.getWidth(), 900);
    ASSERT_EQ (image.getHeight(), 568);

    // Strength 0.02 of 255 at the top centre, moved by the dither.
    const auto top = image.getPixelAt (450, 0);
    // 0.02 x 255 = 5.1, so the dither leaves an alpha of 5 or 6.
    EXPECT_TRUE (top.getAlpha() == 5 || top.getAlpha() == 6) << (int) top.getAlpha();
    // Made opaque, the pixel must be pure white, the glow colour of the dark palette.
    EXPECT_EQ (top.withAlpha (1.0f), juce::Colours::white);

    // Row 284 lies outside both glows; so do the sides of row 180, where no dither may tint.
    for (int x = 0; x < 900; ++x)
        ASSERT_EQ (image.getPixelAt (x, 284).getAlpha(), 0) << x;

    EXPECT_EQ (image.getPixelAt (0, 180).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (899, 180).getAlpha(), 0);

    // The lower glow is flatter: strong at the bottom centre, gone 0.32 x H / sqrt (4.1) up.
    EXPECT_GT (image.getPixelAt (450, 567).getAlpha(), 3);
    // 0.32 x 568 / 2.025 is about 89.8 rows, so 92 rows above the bottom lies just past the glow.
    EXPECT_EQ (image.getPixelAt (450, 567 - 92).getAlpha(), 0);

    Owner owner;
    const auto window = WidgetTestSupport::render (owner);
    // Where the glow is fully transparent, the window shows only the dark base colour.
    EXPECT_EQ (window.getPixelAt (450, 284), juce::Colour (0xff0e1111));
    EXPECT_NE (window.getPixelAt (450, 0), juce::Colour (0xff0e1111));
}

TEST (ChromeBackground, GlowsInTheLightPaletteColourAndStrength)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::light);
    const auto image = ChromeBackground::renderGlowImage (900, 568);

    const auto top = image.getPixelAt (450, 0);
    // 0.1 x 255 = 25.5.
    EXPECT_NEAR (top.getAlpha(), 25, 1); // 0.1 of 255 near the centre
    EXPECT_TRUE (WidgetTestSupport::nearColour (top.withAlpha ((juce::uint8) 255), juce::Colour (0xff75898e), 12));
    EXPECT_EQ (image.getPixelAt (450, 284).getAlpha(), 0);

    Owner owner;
    const auto window = WidgetTestSupport::render (owner);
    EXPECT_EQ (window.getPixelAt (450, 284), juce::Colour (0xffeeeeee));
    // The top of the window is the light base colour with the glow pixel composited over it.
    EXPECT_TRUE (WidgetTestSupport::nearColour (window.getPixelAt (450, 0), juce::Colour (0xffeeeeee).overlaidWith (top), 1));
}

TEST (ChromeBackground, CachesOneImagePerSizeAndStretchesItDuringAResize)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    Owner owner;

    EXPECT_TRUE (owner.background.getImage().isNull());
    WidgetTestSupport::render (owner);
    const auto first = owner.background.getImage();
    ASSERT_TRUE (first.isValid());

    // Rendering again at an unchanged size must keep the same pixel data.
    owner.background.render();
    WidgetTestSupport::render (owner);
    EXPECT_EQ (pixelsOf (owner.background.getImage()), pixelsOf (first));

    // A live resize paints the old image stretched and renders nothing.
    owner.setSize (450, 284);
    // At half the width, window x 225 samples the stretched image at x 450, its top centre.
    const auto stretched = WidgetTestSupport::render (owner);
    EXPECT_EQ (pixelsOf (owner.background.getImage()), pixelsOf (first));
    EXPECT_TRUE (WidgetTestSupport::nearColour (stretched.getPixelAt (225, 0), juce::Colour (0xff0e1111).overlaidWith (first.getPixelAt (450, 0)), 1));

    // Once the resize settles the owner renders again, at its new size.
    owner.background.render();
    EXPECT_EQ (owner.background.getImage().getWidth(), 450);
    EXPECT_EQ (owner.background.getImage().getHeight(), 284);

    // A zero width leaves no image; renderGlowImage likewise returns null for a zero height.
    owner.setSize (0, 284);
    owner.background.render();
    EXPECT_TRUE (owner.background.getImage().isNull());
    EXPECT_TRUE (ChromeBackground::renderGlowImage (10, 0).isNull());
}

TEST (ChromeBackground, ThemeChangeDropsTheImageAndTheNextPaintUsesTheNewPalette)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    Owner owner;
    WidgetTestSupport::render (owner);
    ASSERT_TRUE (owner.background.getImage().isValid());

    // The theme switch clears the cached image at once, before any repaint.
    Theme::setThemeMode (Theme::ThemeMode::light);
    EXPECT_TRUE (owner.background.getImage().isNull());

    const auto window = WidgetTestSupport::render (owner);
    EXPECT_EQ (window.getPixelAt (450, 284), juce::Colour (0xffeeeeee));
    EXPECT_NEAR (owner.background.getImage().getPixelAt (450, 0).getAlpha(), 25, 1);
}

TEST (ChromePanel, FillStylesPaintTheirFillsAndThenTheHeader)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);

    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        theme.set (mode);
        // The expected tinted body is the panel fill with the tint laid over it at the theme's
        // tint alpha.
        const auto tinted = Theme::panelFill().overlaidWith (Theme::panelTint().withMultipliedAlpha (Theme::panelTintAlpha()));

        const struct
        {
            int style;
            juce::Colour body;
        } cases[] = {
            { ChromePanel::noFill, juce::Colours::transparentBlack },
            { ChromePanel::panelFill, Theme::panelFill() },
            { ChromePanel::tintedPanelFill, tinted },
        };

        for (const auto& c : cases)
        {
            // A fresh panel for each case makes the header count start at zero.
            HeaderPanel panel (c.style);
            const auto image = WidgetTestSupport::render (panel);
            EXPECT_EQ (panel.headers, 1);
            EXPECT_EQ (image.getPixelAt (20, 2), juce::Colours::red) << c.style;
            // (20, 20) lies below the 5 px header band, inside the body fill.
            EXPECT_TRUE (WidgetTestSupport::nearColour (image.getPixelAt (20, 20), c.body, 1)) << c.style;
        }
    }
}
