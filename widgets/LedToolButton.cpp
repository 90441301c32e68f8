/*
 * Draws a square tool button with no background. Its face is either an icon drawable made for the
 * current tint or a bold text glyph. While the button shows as active, a blurred copy of that face
 * is drawn as a halo. The halo is painted by a nested GlowLayer that the button keeps in its own
 * parent, sized to the button plus a margin and held directly behind it; placeGlowLayer restores
 * that after every parent, move, resize or z-order change. Two caches sit between state and
 * painting: the face drawable, keyed by tint, and the blurred halo image, keyed by size, glow
 * colour and radius; changing the face drops both.
 */
#include "widgets/LedToolButton.h"

#include <cmath>
#include <utility>

namespace
{
// Glyphs start at 13 px bold and shrink by 0.5 px down to 6 px, so the fitting loop runs at most
// 14 times.
constexpr float glyphFontHeight = 13.0f;
constexpr float glyphFontMinHeight = 6.0f;
constexpr float glyphFontStep = 0.5f;

juce::Font boldFont (float height)
{
    return juce::Font (juce::FontOptions (height, juce::Font::bold));
}

// Lays the text out on one line at the origin and returns the width of its bounding box,
// whitespace included.
float singleLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, arrangement.getNumGlyphs(), true).getWidth();
}

// Keeps the centre fixed: a 24 by 24 rectangle at (0, 0) scaled by 0.75 becomes 18 by 18 at (3,
// 3).
juce::Rectangle<float> scaledAboutCentre (juce::Rectangle<float> r, float scale)
{
    const auto w = r.getWidth() * scale;
    const auto h = r.getHeight() * scale;
    return { r.getX() + (r.getWidth() - w) * 0.5f, r.getY() + (r.getHeight() - h) * 0.5f, w, h };
}
} // namespace

//==============================================================================
// Paints the button's halo in the parent, unclipped by the button's bounds. It covers the button
// and the glow margin around it, sits just behind the button, and takes no mouse clicks.
class LedToolButton::GlowLayer : public juce::Component
{
public:
    explicit GlowLayer (LedToolButton& ownerButton)
        : owner (ownerButton)
    {
        // Clicks on the halo margin fall through to whatever lies beneath the layer.
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
    }

    void paint (juce::Graphics& g) override
    {
        // Both positions are in the shared parent's coordinates, so the difference is the button's
        // origin inside the layer; with a 6 px margin it is (6, 6).
        owner.paintGlow (g, owner.getPosition() - getPosition());
    }

private:
    LedToolButton& owner;
};

//==============================================================================
LedToolButton::LedToolButton (const juce::String& name, std::optional<juce::Colour> swatch)
    : juce::Button (name)
    , swatchColour (swatch)
    , glowLayer (std::make_unique<GlowLayer> (*this))
{
    setWantsKeyboardFocus (false);
    // Registering makes themeChanged fire; the destructor removes the registration so the theme
    // never calls back into a destroyed button.
    Theme::addListener (this);
}

LedToolButton::~LedToolButton()
{
    Theme::removeListener (this);
}

//==============================================================================
void LedToolButton::setIcon (Icons::IconFunction newIconFunction)
{
    iconFunction = std::move (newIconFunction);
    // Switching the face kind clears the other kind's data, so showsGlyph alone decides what
    // paintButton and renderGlow draw.
    showsGlyph = false;
    glyph.clear();
    dropCachedFace();
    repaintWithGlow();
}

void LedToolButton::setGlyph (juce::String newGlyph)
{
    glyph = std::move (newGlyph);
    showsGlyph = true;
    dropCachedFace();
    repaintWithGlow();
}

// Forgets the drawable, resets the stored tint to the none-made-yet value and invalidates the halo
// image. The halo cache key holds no face content, so without this a new icon or glyph would keep
// the old blurred halo.
void LedToolButton::dropCachedFace()
{
    cachedIcon.reset();
    cachedIconColour = juce::Colour();
    glowImage = juce::Image();
}

void LedToolButton::setSwatchColour (std::optional<juce::Colour> newSwatchColour)
{
    if (newSwatchColour == swatchColour)
        return;

    swatchColour = newSwatchColour;
    repaintWithGlow();
}

void LedToolButton::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;

    lit = shouldBeLit;
    repaintWithGlow();
}

void LedToolButton::setBadgeText (juce::String newBadgeText)
{
    if (newBadgeText == badgeText)
        return;

    badgeText = std::move (newBadgeText);
    repaint(); // the strip paints the badge over its children in this area
}

bool LedToolButton::isShownActive (bool isDownNow) const
{
    // A disabled button never shows as active, even when toggled or lit.
    return isEnabled() && (getToggleState() || isDownNow || lit);
}

juce::Rectangle<float> LedToolButton::getContentBounds() const
{
    return scaledAboutCentre (getLocalBounds().toFloat(), showsGlyph ? Theme::iconScaleLarge() : Theme::iconScale());
}

juce::Colour LedToolButton::getTint (bool highlighted, bool down) const
{
    // The order is disabled, then active, then hover, then idle, so a hovered active button keeps
    // its active tint.
    if (swatchColour.has_value())
    {
        const auto c = *swatchColour;

        if (! isEnabled())
            return Theme::swatchDisabled (c);
        if (isShownActive (down))
            return Theme::swatchActive (c);
        if (highlighted)
            return Theme::swatchHover (c);
        return Theme::swatchIdle (c);
    }

    const auto& tones = Theme::palette().buttonTones;

    if (! isEnabled())
        return Theme::tone (tones, ToneRole::disabled);
    if (isShownActive (down))
        return Theme::tone (tones, ToneRole::active);
    if (highlighted)
        return Theme::tone (tones, ToneRole::hover);
    return Theme::tone (tones, ToneRole::idle);
}

juce::Colour LedToolButton::getGlowColour() const
{
    // Without a swatch, the halo takes the theme's active button tone.
    return Theme::ledGlow (swatchColour.value_or (Theme::palette().buttonTones.active));
}

int LedToolButton::glowMarginFor (float radius)
{
    // Twice the blur radius rounded up, and at least 2: radius 3.2 gives 7, and radius 0 gives 2.
    return juce::jmax (2, (int) std::ceil (2.0f * radius));
}

juce::Font LedToolButton::getGlyphFont (juce::Rectangle<float> box) const
{
    // The cache is keyed by glyph text and box; the mutable members let this const method fill it.
    if (fittedGlyphFont.has_value() && fittedGlyph == glyph && fittedGlyphBox == box)
        return *fittedGlyphFont;

    auto height = glyphFontHeight;
    auto font = boldFont (height);
    auto width = singleLineWidth (font, glyph);

    // Shrinks until the text fits. On reaching 6 px it stops without measuring again and returns
    // that font whether or not it fits.
    while (width > box.getWidth())
    {
        height -= glyphFontStep;
        font = boldFont (height);

        if (height <= glyphFontMinHeight)
            break;

        width = singleLineWidth (font, glyph);
    }

    fittedGlyphFont = font;
    fittedGlyph = glyph;
    fittedGlyphBox = box;
    return font;
}

void LedToolButton::themeChanged()
{
    // The theme can change tint, glow colour and radius; both caches compare these values and
    // rebuild on the next paint.
    repaintWithGlow();
}

//==============================================================================
void LedToolButton::updateIconCache (juce::Colour tint)
{
    // The icon function runs only when the tint changes. In glyph mode no drawable is kept, but
    // the tint is still stored, because paintButton draws the glyph text in cachedIconColour.
    if (tint == cachedIconColour)
        return;

    cachedIconColour = tint;

    if (showsGlyph || iconFunction == nullptr)
        cachedIcon.reset();
    else
        cachedIcon = iconFunction (tint);
}

void LedToolButton::updateGlowCache()
{
    const auto colour = getGlowColour();
    const auto radius = Theme::ledGlowRadius();

    // The halo is re-rendered only when the size, glow colour or radius changes, or when a face
    // change has invalidated the image.
    if (glowImage.isValid() && getWidth() == glowCacheWidth && getHeight() == glowCacheHeight
        && colour == glowCacheColour && juce::exactlyEqual (radius, glowCacheRadius))
        return;

    glowCacheWidth = getWidth();
    glowCacheHeight = getHeight();
    glowCacheColour = colour;
    glowCacheRadius = radius;
    renderGlow();
}

void LedToolButton::renderGlow()
{
    const auto width = glowCacheWidth;
    const auto height = glowCacheHeight;

    // A button with no area gets no halo and a zero margin, so paintGlow draws nothing.
    if (width <= 0 || height <= 0)
    {
        glowImage = juce::Image();
        glowMargin = 0;
        return;
    }

    // The image is the button grown by the margin on every side so the blur has room to spread: a
    // 28 by 28 button with radius 3 gives margin 6 and a 40 by 40 image.
    glowMargin = glowMarginFor (glowCacheRadius);

    juce::Image source (juce::Image::ARGB, width + 2 * glowMargin, height + 2 * glowMargin, true);
    // Centring the content box in the larger image puts the face where it sits over the button
    // once the image is drawn back at minus the margin.
    const auto box = getContentBounds().withCentre (source.getBounds().toFloat().getCentre());

    {
        juce::Graphics g (source);

        if (showsGlyph)
        {
            g.setColour (glowCacheColour);
            g.setFont (getGlyphFont (box));
            g.drawText (glyph, box, juce::Justification::centred, false);
        }
        else if (iconFunction != nullptr)
        {
            if (const auto drawable = iconFunction (glowCacheColour))
                Icons::drawFitted (g, *drawable, box);
        }
    }

    // The kernel's side is odd, about three radii.
    const auto kernelSize = juce::jmax (3, (int) std::ceil (3.0f * glowCacheRadius) | 1);
    // The odd side gives the kernel a centre pixel: radius 2.5 gives ceil 7.5 = 8, which the OR
    // turns into 9; the side is never below 3.
    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (glowCacheRadius);

    // The blur reads the source across its whole bounds and writes into a fresh, cleared image of
    // the same size.
    glowImage = juce::Image (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    kernel.applyToImage (glowImage, source, source.getBounds());
}

void LedToolButton::paintGlow (juce::Graphics& g, juce::Point<int> buttonOrigin)
{
    // Uses the live isDown state, because the layer paints outside the button's own paint call.
    if (! isVisible() || ! isShownActive (isDown()))
        return;

    updateGlowCache();

    if (glowImage.isValid())
        g.drawImageAt (glowImage, buttonOrigin.x - glowMargin, buttonOrigin.y - glowMargin);
}

void LedToolButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Updating the icon cache first makes cachedIconColour the tint for this hover and press
    // state, which the glyph branch below draws with.
    updateIconCache (getTint (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));

    // The halo itself is painted behind the button by the glow layer.
    if (isShownActive (isDown()))
        updateGlowCache();

    const auto box = getContentBounds();

    if (showsGlyph)
    {
        g.setFont (getGlyphFont (box));
        g.setColour (cachedIconColour);
        g.drawText (glyph, box, juce::Justification::centred, false);
    }
    else if (cachedIcon != nullptr)
    {
        Icons::drawFitted (g, *cachedIcon, box);
    }
}

//==============================================================================
void LedToolButton::mouseDown (const juce::MouseEvent& e)
{
    // The flag is cleared before the base class handles the press, so a drag started during this
    // press can still set it afresh.
    swallowNextClick = false;
    juce::Button::mouseDown (e);
}

void LedToolButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    // std::exchange reads and clears the flag in one step, so exactly one click is dropped each
    // time it is set.
    if (std::exchange (swallowNextClick, false))
        return;

    juce::Button::internalClickCallback (modifiers);
}

//==============================================================================
// Every change that can show, hide or recolour the halo repaints the whole halo area.

void LedToolButton::buttonStateChanged()
{
    repaintWithGlow();
}

void LedToolButton::enablementChanged()
{
    juce::Button::enablementChanged();
    repaintWithGlow();
}

void LedToolButton::visibilityChanged()
{
    juce::Button::visibilityChanged();
    // The layer follows the button's visibility, so a hidden button leaves no halo.
    glowLayer->setVisible (isVisible());
}

void LedToolButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    // Moves the layer into the new parent, or out of the old one when the button is removed.
    placeGlowLayer();
}

void LedToolButton::moved()
{
    placeGlowLayer();
}

void LedToolButton::resized()
{
    // A new size changes both the layer's bounds and the halo cache key, so the layer and the
    // button repaint.
    placeGlowLayer();
    repaintWithGlow();
}

void LedToolButton::broughtToFront()
{
    // Bringing the button to the front leaves the layer behind its new neighbours; this puts the
    // layer back directly below the button.
    placeGlowLayer();
}

void LedToolButton::placeGlowLayer()
{
    auto* parent = getParentComponent();

    // Reparents only on change; a button without a parent leaves its layer unparented.
    if (glowLayer->getParentComponent() != parent)
    {
        if (auto* oldParent = glowLayer->getParentComponent())
            oldParent->removeChildComponent (glowLayer.get());

        if (parent != nullptr)
            parent->addChildComponent (glowLayer.get());
    }

    if (parent == nullptr)
        return;

    // The margin is the one renderGlow pads its image with for the current theme radius.
    glowLayer->setBounds (getBounds().expanded (glowMarginFor (Theme::ledGlowRadius())));
    glowLayer->setVisible (isVisible());

    const auto layerIndex = parent->getIndexOfChildComponent (glowLayer.get());
    const auto buttonIndex = parent->getIndexOfChildComponent (this);

    // toBehind is called only when the layer is not already the child just below the button.
    if (layerIndex != buttonIndex - 1)
        glowLayer->toBehind (this);
}

void LedToolButton::repaintWithGlow()
{
    // An unparented layer has nowhere to repaint, so in that case only the button is repainted.
    if (glowLayer->getParentComponent() != nullptr)
        glowLayer->repaint();

    repaint();
}
