/*
 * Paints and sizes the help bubble. getHeightForWidth lays the body out with the same font and
 * line width that paint uses, then adds a fixed allowance for the title, rule and margins.
 * boundsBeside turns a tool's rectangle and that height into the tip's bounds. Measuring at the
 * width the tip is then given keeps the painted text inside the measured height.
 */
#include "editor/ToolHelpTip.h"

#include <cmath>

namespace
{
constexpr float bodyFontHeight = 11.0f;
constexpr float titleFontHeight = 12.0f;
constexpr int textInset = 10;
constexpr int titleHeight = 14;
constexpr int ruleY = 30;
constexpr int bodyTop = 38;
constexpr int measuredChrome = 41 + 10; // the title, rule and margins above and below the body
constexpr float cornerSize = 8.0f;
constexpr int toolToTipGap = 10;
constexpr int windowMargin = 4;

juce::Font bodyFont()
{
    return juce::Font (juce::FontOptions (bodyFontHeight, juce::Font::plain));
}

// Measured and painted at the same line width, so the painted text wraps into the lines that
// were measured: one pixel less can wrap one word more and push the last line past the bottom.
float bodyLineWidth (int widthPx)
{
    // A width of 240 gives a 220 px line; the 40 px floor keeps a very narrow tip from wrapping
    // every word.
    return (float) juce::jmax (widthPx - 2 * textInset, 40);
}

void layOutBody (juce::GlyphArrangement& glyphs, const juce::String& text, float x, float baseline, int widthPx)
{
    glyphs.addJustifiedText (bodyFont(), text, x, baseline, bodyLineWidth (widthPx), juce::Justification::topLeft, 0.0f);
}
} // namespace

ToolHelpTip::ToolHelpTip()
{
    setInterceptsMouseClicks (false, false);
    Theme::addListener (this);
}

ToolHelpTip::~ToolHelpTip()
{
    Theme::removeListener (this);
}

void ToolHelpTip::setContent (juce::String newTitle, juce::String newText)
{
    title = std::move (newTitle);
    text = std::move (newText);
    repaint();
}

int ToolHelpTip::getHeightForWidth (int width) const
{
    juce::GlyphArrangement glyphs;
    layOutBody (glyphs, text, 0.0f, 0.0f, width);
    const auto box = glyphs.getBoundingBox (0, glyphs.getNumGlyphs(), true);
    // An empty text leaves a zero-size box and counts as no height, giving ceil(0 + 51) = 51 px.
    // Any other text adds the font's descent below its box before the result is rounded up.
    const auto textHeight = box.getWidth() > 0.0f && box.getHeight() > 0.0f
                                ? box.getHeight() + bodyFont().getDescent()
                                : 0.0f;
    return (int) std::ceil (textHeight + (float) measuredChrome);
}

juce::Rectangle<int> ToolHelpTip::boundsBeside (juce::Rectangle<int> tool, juce::Rectangle<int> window, int height)
{
    // The tip goes on the side that faces the window's middle. A tool centred at x 35 in a 1000 px
    // window is left of 500, so the tip starts 10 px right of the tool's right edge.
    const auto onLeftHalf = tool.getX() + tool.getWidth() / 2 < window.getWidth() / 2;
    auto x = onLeftHalf ? tool.getRight() + toolToTipGap : tool.getX() - tipWidth - toolToTipGap;
    // Clamps x into [4, width - 244]. A window narrower than 248 px makes that range empty, and
    // the tip is then pinned at x 4.
    x = x < windowMargin ? windowMargin : juce::jmin (x, juce::jmax (window.getWidth() - tipWidth - windowMargin, windowMargin));

    auto y = tool.getY() + tool.getHeight() / 2 - height / 2;
    y = y < windowMargin ? windowMargin : juce::jmin (y, juce::jmax (window.getHeight() - height - windowMargin, windowMargin));

    return { x, y, tipWidth, height };
}

void ToolHelpTip::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (getWidth() - 1, 0);
    const auto h = juce::jmax (getHeight() - 1, 0);

    g.setColour (Theme::tintedBackground (1.0f));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) w, (float) h, cornerSize);

    g.setColour (Theme::accent());
    g.setFont (juce::Font (juce::FontOptions (titleFontHeight).withStyle ("Bold")));
    g.drawText (title, textInset, textInset, w - 2 * textInset, titleHeight, juce::Justification::centredLeft, false);

    g.setColour (Theme::shadow (1.0f));
    g.drawHorizontalLine (ruleY, 0.0f, (float) w);

    juce::GlyphArrangement glyphs;
    // The baseline is bodyTop plus the ascent, so the first line's top lands at y 38, below the
    // rule at y 30.
    layOutBody (glyphs, text, (float) textInset, bodyFont().getAscent() + (float) bodyTop, getWidth());
    g.setColour (Theme::textSecondary());
    glyphs.draw (g);
}

void ToolHelpTip::themeChanged()
{
    repaint();
}
