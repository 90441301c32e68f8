#pragma once

#include "theme/Theme.h"
#include "widgets/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The square tool button of the toolbars and the tool options bar. It has no background: it draws
// an icon made on demand in the tint of the moment, or a short text glyph, and while it shows as
// active a soft blurred halo of that content (the LED glow) behind it. It also carries a count
// badge that its toolbar draws, a lit state that a cog select switches on while its wheel shows,
// and a flag with which a drag that began on the button swallows the click that would end it.
//
// The halo reaches past the button's edges, where the button's own painting is clipped, so it is
// painted by a click-transparent sibling placed just behind the button in the same parent and
// sized to the halo; every change that can show, hide or recolour the halo repaints that sibling's
// whole area, so no stale halo pixels are left behind.
//
// Message thread only, like every component.
class LedToolButton : public juce::Button,
                      public Theme::Listener
{
public:
    LedToolButton (const juce::String& name, std::optional<juce::Colour> swatchColour);
    ~LedToolButton() override;

    // The face: an icon function (called again whenever the tint changes) or a text glyph.
    void setIcon (Icons::IconFunction newIconFunction);
    void setGlyph (juce::String newGlyph);
    bool isShowingGlyph() const noexcept { return showsGlyph; }
    const juce::String& getGlyph() const noexcept { return glyph; }

    // With a swatch colour the tint comes from it instead of the theme's button tones.
    void setSwatchColour (std::optional<juce::Colour> newSwatchColour);
    std::optional<juce::Colour> getSwatchColour() const noexcept { return swatchColour; }

    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    // Empty means no badge. The toolbar draws it (NotchToolbar::paintBadge).
    void setBadgeText (juce::String newBadgeText);
    const juce::String& getBadgeText() const noexcept { return badgeText; }

    // Set by a drag that began on the button; the next click callback is dropped. Each press
    // clears it, so a flag left by a drag that ended elsewhere never swallows a later click.
    bool swallowNextClick = false;

    // Enabled, and toggled on, held down or lit.
    bool isShownActive (bool isDown) const;

    // The local bounds scaled about their centre by the glyph or icon share.
    juce::Rectangle<float> getContentBounds() const;

    // The colour the face is drawn in for the given hover and press state.
    juce::Colour getTint (bool highlighted, bool down) const;

    // The glow colour (translucent) and the halo's margin around the button for a blur radius.
    juce::Colour getGlowColour() const;
    static int glowMarginFor (float radius);

    // The font a glyph is drawn in within the box: bold 13 px, narrowed in 0.5 px steps down to 6.
    // Measured once per glyph and box, so painting allocates nothing once the font is fitted.
    juce::Font getGlyphFont (juce::Rectangle<float> box) const;

    void themeChanged() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void internalClickCallback (const juce::ModifierKeys& modifiers) override;

    void buttonStateChanged() override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void moved() override;
    void resized() override;
    void broughtToFront() override;

private:
    class GlowLayer;

    void updateIconCache (juce::Colour tint);
    void updateGlowCache();
    void renderGlow();
    void paintGlow (juce::Graphics& g, juce::Point<int> buttonOrigin);

    void placeGlowLayer();
    void repaintWithGlow();
    void dropCachedFace();

    Icons::IconFunction iconFunction;
    juce::String glyph;
    bool showsGlyph = false;
    std::unique_ptr<juce::Drawable> cachedIcon;
    juce::Colour cachedIconColour; // 0: none made yet

    // The fitted glyph font and the glyph and box it was fitted for.
    mutable std::optional<juce::Font> fittedGlyphFont;
    mutable juce::String fittedGlyph;
    mutable juce::Rectangle<float> fittedGlyphBox;

    int glowCacheWidth = -1;
    int glowCacheHeight = -1;
    juce::Image glowImage;
    int glowMargin = 0;
    juce::Colour glowCacheColour;
    float glowCacheRadius = -1.0f;

    bool lit = false;
    std::optional<juce::Colour> swatchColour;
    juce::String badgeText;

    std::unique_ptr<GlowLayer> glowLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedToolButton)
};
