#include "WidgetTestSupport.h"

#include "support/AllocationGuard.h"

#include "widgets/LedToolButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WidgetTestSupport::mouseEvent;
using WidgetTestSupport::render;

constexpr juce::uint32 swatchArgb = 0xff00c9db;

// An icon function that records the tints it is asked for.
struct RecordingIcon
{
    std::vector<juce::Colour> tints;

    Icons::IconFunction function()
    {
        return [this] (juce::Colour tint) {
            tints.push_back (tint);
            return Icons::swatchDiscIcon (tint);
        };
    }
};

// A 24 px button in the middle of a 60 px parent, shown, so that its halo has room to spill.
struct ButtonFixture
{
    explicit ButtonFixture (std::optional<juce::Colour> swatch = std::nullopt)
        : button ("Test", swatch)
    {
        parent.setSize (60, 60);
        parent.setVisible (true);
        parent.addAndMakeVisible (button);
        button.setBounds (18, 18, 24, 24);
    }

    void hover() { asComponent().mouseEnter (mouseEvent (button, { 12, 12 }, { 12, 12 }, {})); }
    void unhover() { asComponent().mouseExit (mouseEvent (button, { 40, 40 }, { 40, 40 }, {})); }
    void press() { asComponent().mouseDown (mouseEvent (button, { 12, 12 }, { 12, 12 })); }
    void release (juce::Point<float> at = { 12, 12 }) { asComponent().mouseUp (mouseEvent (button, at, { 12, 12 }, {})); }

    // Button's mouse handlers are protected; JUCE calls them through Component.
    juce::Component& asComponent() { return button; }

    juce::Image picture() { return render (parent); }

    juce::Component parent;
    LedToolButton button;
};

// Halo pixels that lie outside the button's own bounds, where the button cannot paint.
int spillAlpha (const juce::Image& image)
{
    auto most = 0;

    for (int y = 18; y < 42; ++y)
        for (const auto x : { 15, 16, 17, 42, 43, 44 })
            most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());

    return most;
}
} // namespace

TEST (LedToolButton, TintFollowsSwatchAndStateInTableOrder)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    const auto swatch = juce::Colour (swatchArgb);

    const struct
    {
        bool withSwatch, enabled, toggled, lit, highlighted, down;
        std::function<juce::Colour()> expected;
        const char* what;
    } cases[] = {
        { true, false, true, true, true, true, [&] { return Theme::swatchDisabled (swatch); }, "swatch disabled beats active" },
        { true, true, true, false, false, false, [&] { return swatch; }, "swatch toggled" },
        { true, true, false, true, false, false, [&] { return swatch; }, "swatch lit" },
        { true, true, false, false, false, true, [&] { return swatch; }, "swatch down" },
        { true, true, false, false, true, false, [&] { return Theme::swatchHover (swatch); }, "swatch hover" },
        { true, true, false, false, false, false, [&] { return Theme::swatchIdle (swatch); }, "swatch idle" },
        { false, false, true, false, true, false, [] { return Theme::buttonIconDisabled(); }, "disabled" },
        { false, true, true, false, true, false, [] { return Theme::buttonIconActive(); }, "toggled beats hover" },
        { false, true, false, true, false, false, [] { return Theme::buttonIconActive(); }, "lit" },
        { false, true, false, false, false, true, [] { return Theme::buttonIconActive(); }, "down" },
        { false, true, false, false, true, false, [] { return Theme::buttonIconHover(); }, "hover" },
        { false, true, false, false, false, false, [] { return Theme::buttonIconIdle(); }, "idle" },
    };

    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        theme.set (mode);

        for (const auto& c : cases)
        {
            LedToolButton button ("Test", c.withSwatch ? std::optional<juce::Colour> (swatch) : std::nullopt);
            button.setEnabled (c.enabled);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            button.setLit (c.lit);
            EXPECT_EQ (button.getTint (c.highlighted, c.down), c.expected()) << c.what << " " << WidgetTestSupport::themeName();
        }
    }

    // The swatch rows by their numbers: brightness x 0.62 idle, x 0.85 hover, x 0.34 and
    // saturation x 0.6 disabled.
    EXPECT_NEAR (Theme::swatchIdle (swatch).getBrightness(), swatch.getBrightness() * 0.62f, 0.01f);
    EXPECT_NEAR (Theme::swatchHover (swatch).getBrightness(), swatch.getBrightness() * 0.85f, 0.01f);
    EXPECT_NEAR (Theme::swatchDisabled (swatch).getSaturation(), swatch.getSaturation() * 0.6f, 0.01f);
}

TEST (LedToolButton, IconIsMadeAgainOnlyWhenTheTintChanges)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    ButtonFixture f;
    RecordingIcon icon;
    f.button.setIcon (icon.function());

    f.picture();
    f.picture();
    ASSERT_EQ (icon.tints.size(), 1u);
    EXPECT_EQ (icon.tints[0], Theme::buttonIconIdle());

    f.hover();
    f.picture();
    f.picture();
    ASSERT_EQ (icon.tints.size(), 2u);
    EXPECT_EQ (icon.tints[1], Theme::buttonIconHover());

    f.unhover();
    f.picture();
    EXPECT_EQ (icon.tints.size(), 3u);

    // A new palette changes the tint: one new drawing.
    theme.set (Theme::ThemeMode::light);
    f.picture();
    f.picture();
    ASSERT_EQ (icon.tints.size(), 4u);
    EXPECT_EQ (icon.tints[3], Theme::buttonIconIdle());

    // A new icon function starts afresh; a glyph face makes no drawing at all.
    RecordingIcon other;
    f.button.setIcon (other.function());
    f.picture();
    EXPECT_EQ (other.tints.size(), 1u);
    f.button.setGlyph ("RTA");
    f.picture();
    EXPECT_EQ (other.tints.size(), 1u);
}

TEST (LedToolButton, SwatchButtonShowsItsColourWhilePressedAndDimmedAtRest)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    const auto swatch = juce::Colour (swatchArgb);
    ButtonFixture f (swatch);
    RecordingIcon icon;
    f.button.setIcon (icon.function());

    f.press();
    f.picture();
    f.release ({ 40, 40 }); // released away from the button: no click, not hovered
    f.picture();

    // The halo of the pressed button is made from the icon too, once, in the glow colour.
    const std::vector<juce::Colour> expected{ Theme::ledGlow (swatch), swatch, Theme::swatchIdle (swatch) };
    EXPECT_EQ (icon.tints, expected);
}

TEST (LedToolButton, GlowShowsOnlyForEnabledButtonsThatAreOnPressedOrLit)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);

    const struct
    {
        bool enabled, toggled, lit, pressed, glows;
        const char* what;
    } cases[] = {
        { true, false, false, false, false, "at rest" },
        { true, true, false, false, true, "toggled on" },
        { true, false, true, false, true, "lit" },
        { true, false, false, true, true, "pressed" },
        { false, true, true, false, false, "disabled although on and lit" },
    };

    for (const auto glyph : { true, false })
    {
        for (const auto& c : cases)
        {
            ButtonFixture f;

            if (glyph)
                f.button.setGlyph ("RTA");
            else
                f.button.setIcon (Icons::holdIcon);

            f.button.setEnabled (c.enabled);
            f.button.setToggleState (c.toggled, juce::dontSendNotification);
            f.button.setLit (c.lit);

            if (c.pressed)
                f.press();

            const auto image = f.picture();
            const auto aboveTheBars = image.getPixelAt (30, 25);

            if (c.glows && glyph)
            {
                EXPECT_GT (spillAlpha (image), 4) << c.what << ": the halo spills past the button";
            }
            else if (! c.glows)
            {
                EXPECT_EQ (spillAlpha (image), 0) << c.what;
            }

            // Just above the hold icon's bars only the halo can paint.
            if (! glyph)
            {
                EXPECT_EQ (aboveTheBars.getAlpha() > 3, c.glows) << (int) aboveTheBars.getAlpha() << c.what << " (icon)";
            }
        }
    }
}

TEST (LedToolButton, GlowIsTheLedGlowOfTheSwatchOrTheAccent)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    const auto swatch = juce::Colour (swatchArgb);

    LedToolButton plain ("Plain", std::nullopt);
    LedToolButton coloured ("Swatch", swatch);

    EXPECT_EQ (plain.getGlowColour(), Theme::ledGlow (Theme::palette().buttonTones.active));
    EXPECT_EQ (coloured.getGlowColour(), Theme::ledGlow (swatch));
    EXPECT_EQ (coloured.getGlowColour().getAlpha(), juce::roundToInt (0.4f * 255.0f));
    EXPECT_EQ (LedToolButton::glowMarginFor (5.0f), 10);
    EXPECT_EQ (LedToolButton::glowMarginFor (0.5f), 2);
}

TEST (LedToolButton, HaloLayerSitsBehindTheButtonAndFollowsIt)
{
    ButtonFixture f;
    auto& parent = f.parent;

    ASSERT_EQ (parent.getNumChildComponents(), 2);
    auto* layer = parent.getChildComponent (0);
    EXPECT_EQ (parent.getChildComponent (1), &f.button);
    EXPECT_EQ (layer->getBounds(), f.button.getBounds().expanded (10));
    bool clicks = true, childClicks = true;
    layer->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_EQ (parent.getComponentAt (20, 30), &f.button);
    EXPECT_EQ (parent.getComponentAt (12, 30), &parent); // the halo area takes no clicks

    f.button.setBounds (2, 4, 30, 30);
    EXPECT_EQ (layer->getBounds(), juce::Rectangle<int> (2, 4, 30, 30).expanded (10));

    f.button.setVisible (false);
    EXPECT_FALSE (layer->isVisible());
    f.button.setVisible (true);
    EXPECT_TRUE (layer->isVisible());

    juce::Component other;
    other.addChildComponent (f.button);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_EQ (other.getNumChildComponents(), 2);
    EXPECT_EQ (other.getChildComponent (1), &f.button);

    other.removeChildComponent (&f.button);
    EXPECT_EQ (other.getNumChildComponents(), 0);
}

TEST (LedToolButton, ClickAfterADragThatSetTheFlagIsSwallowedOnce)
{
    ButtonFixture f;
    auto clicks = 0;
    f.button.onClick = [&] { ++clicks; };

    f.press();
    f.button.swallowNextClick = true; // what a drag that began on the button does
    f.release();
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (f.button.swallowNextClick);

    f.press();
    f.release();
    EXPECT_EQ (clicks, 1);

    // A flag left set by a drag that ended elsewhere is cleared by the next press.
    f.button.swallowNextClick = true;
    f.press();
    f.release();
    EXPECT_EQ (clicks, 2);

    // A swallowed click of a toggle does not toggle it either.
    f.button.setClickingTogglesState (true);
    f.press();
    f.button.swallowNextClick = true;
    f.release();
    EXPECT_FALSE (f.button.getToggleState());
    f.press();
    f.release();
    EXPECT_TRUE (f.button.getToggleState());
}

TEST (LedToolButton, ContentBoxAndGlyphFont)
{
    LedToolButton button ("Test", std::nullopt);
    button.setSize (24, 24);

    EXPECT_EQ (button.getContentBounds(), juce::Rectangle<float> (6.0f, 6.0f, 12.0f, 12.0f));

    button.setGlyph ("RTA");
    const auto box = button.getContentBounds();
    EXPECT_NEAR (box.getWidth(), 20.4f, 1.0e-4f);
    EXPECT_NEAR (box.getX(), 1.8f, 1.0e-4f);

    const auto widthOf = [] (const juce::Font& font, const juce::String& text) {
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, text, 0.0f, 0.0f);
        return arrangement.getBoundingBox (0, -1, true).getWidth();
    };

    // Narrowed in 0.5 px steps only while wider than the box: the font used fits, one step up would not.
    for (const juce::String text : { "RTA", "FFT", "IN", "1/12", "100" })
    {
        button.setGlyph (text);
        const auto font = button.getGlyphFont (box);
        const auto bold13 = juce::Font (juce::FontOptions (13.0f, juce::Font::bold));
        EXPECT_TRUE (font.isBold()) << text;

        if (widthOf (bold13, text) <= box.getWidth())
        {
            EXPECT_FLOAT_EQ (font.getHeight(), 13.0f) << text;
        }
        else
        {
            EXPECT_LE (widthOf (font, text), box.getWidth()) << text;
            EXPECT_GT (widthOf (juce::Font (juce::FontOptions (font.getHeight() + 0.5f, juce::Font::bold)), text), box.getWidth()) << text;
        }
    }

    // Glyphs beyond ASCII come from UTF-8 text.
    button.setGlyph (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")));
    EXPECT_EQ (button.getGlyph().length(), 1);
    EXPECT_GT (widthOf (button.getGlyphFont (box), button.getGlyph()), 0.0f);

    // Too wide even at 6 px: drawn at 6 px all the same.
    button.setGlyph ("WWWWWWWWWW");
    EXPECT_FLOAT_EQ (button.getGlyphFont (box).getHeight(), 6.0f);
}

TEST (LedToolButton, GlyphIsMeasuredOnceAndRepaintsAllocateOnlyInTheRenderer)
{
    // JUCE's software renderer allocates an edge table for each glyph it fills, whoever draws
    // it; the button's own share of a repaint, measuring its glyph included, must be nothing.
    ButtonFixture f;
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (image);
    // The button's own painting, without the graphics state that a component paint saves.
    const auto paint = [&] { f.asComponent().paint (g); };

    for (const auto* glyph : { "1/12", "RTA", "WWWWWWWWWW" })
    {
        f.button.setGlyph (glyph);
        const auto box = f.button.getContentBounds();
        paint(); // fits the font and fills the renderer's caches
        paint();

        AllocationGuard fontGuard;
        const auto font = f.button.getGlyphFont (box);
        EXPECT_EQ (fontGuard.allocationCount(), 0u) << glyph;

        std::size_t rendererShare = 0;
        {
            AllocationGuard guard;
            g.setFont (font);
            g.setColour (f.button.getTint (false, false));
            g.drawText (glyph, box, juce::Justification::centred, false);
            rendererShare = guard.allocationCount();
        }

        AllocationGuard guard;
        paint();
        EXPECT_LE (guard.allocationCount(), rendererShare) << glyph;
    }

    // Another glyph or box is measured afresh.
    const auto narrow = juce::Rectangle<float> (0.0f, 0.0f, 8.0f, 12.0f);
    const auto box = f.button.getContentBounds();
    f.button.setGlyph ("RTA");
    EXPECT_LT (f.button.getGlyphFont (narrow).getHeight(), f.button.getGlyphFont (box).getHeight());
    f.button.setGlyph ("WWWWWWWWWW");
    EXPECT_FLOAT_EQ (f.button.getGlyphFont (box).getHeight(), 6.0f);
}

TEST (LedToolButton, ZeroSizedButtonRendersNoGlow)
{
    ButtonFixture f;
    f.button.setGlyph ("RTA");
    f.button.setToggleState (true, juce::dontSendNotification);
    f.button.setBounds (30, 30, 0, 0);
    const auto image = f.picture();
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0);
}
