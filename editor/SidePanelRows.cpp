/*
 * Paints one side-panel item row from a SidePanelRow record and breaks note text into the lines
 * that row shows. wrapNoteLines splits the note at line breaks, wrapParagraph packs the words of
 * each paragraph greedily by measured width, and startLineWith breaks any word that cannot fit a
 * line of its own. paintSidePanelRow then centres the lines and optional sub-text vertically in
 * the row. It layers the background washes, draws the check box, strike-through and trailing
 * read-out, and places the three icons in fixed columns counted from the row's right edge.
 */
#include "editor/SidePanelRows.h"

#include "theme/Theme.h"
#include "widgets/Icons.h"

#include <algorithm>

namespace SidePanelRows
{
namespace
{
constexpr float tickedTextAlpha = 0.4f;
constexpr float textAlpha = 0.9f;
constexpr float hiddenTextFactor = 0.45f;
constexpr float strikeAlpha = 0.3f;
constexpr float tickedWashAlpha = 0.05f;
constexpr float rowCornerPx = 6.0f;
constexpr float checkboxSizePx = 14.0f;
constexpr int trailingGapPx = 6;
constexpr int trailingRightMarginPx = 46;
constexpr int iconColumnPx = 18;

// The same bold font measures lines in wrapParagraph and draws them in paintSidePanelRow, so a
// line judged to fit is drawn at the width it was measured at.
juce::Font lineFont() { return juce::Font (juce::FontOptions (lineFontHeightPx, juce::Font::bold)); }
juce::Font smallFont() { return juce::Font (juce::FontOptions (smallFontHeightPx)); }

void paintBackground (juce::Graphics& g, const SidePanelRow& row)
{
    // The background is inset 4 px at the sides and 2 px above and below, shifted right by the
    // indent.
    const auto area = juce::Rectangle<int> (row.indent + 4, row.y + 2, row.width - 8, row.height - 4).toFloat();

    g.setColour (Theme::listBackground());
    g.fillRoundedRectangle (area, rowCornerPx);

    // The fills stack: the base colour first, then a faint accent wash for a ticked row, then the
    // text wash on hover, so a ticked hovered row shows both tints.
    if (row.ticked)
    {
        g.setColour (Theme::accent().withAlpha (tickedWashAlpha));
        g.fillRoundedRectangle (area, rowCornerPx);
    }

    if (row.hovered && row.hoverHighlight)
    {
        g.setColour (Theme::textWash());
        g.fillRoundedRectangle (area, rowCornerPx);
    }
}

void paintCheckbox (juce::Graphics& g, bool ticked, float cy)
{
    g.setColour (Theme::accent().withAlpha (ticked ? 0.8f : 0.5f));
    // The 14 px box sits at x 8, so text beside a check box starts at 28 (see textX).
    g.drawRoundedRectangle (8.0f, cy, checkboxSizePx, checkboxSizePx, 2.0f, 1.0f);

    if (! ticked)
        return;

    juce::Path tick;
    // The tick is placed relative to the box top: down from (11, cy+7) to (14, cy+10), then up to
    // (20, cy+3), all within the box from x 8 to 22.
    tick.startNewSubPath (11.0f, cy + 7.0f);
    tick.lineTo (14.0f, cy + 10.0f);
    tick.lineTo (20.0f, cy + 3.0f);
    g.setColour (Theme::accent());
    g.strokePath (tick, juce::PathStrokeType (1.5f));
}

void paintIcon (juce::Graphics& g, juce::Drawable* drawable, float x, float y, float size, float opacity)
{
    // The opacity goes to the drawing call: Graphics::setOpacity leaves a drawable's own fills
    // as they are, so every level would look the same.
    if (drawable != nullptr)
        Icons::drawFitted (g, *drawable, { x, y, size, size }, opacity);
}

// Adds the word as the start of a new line: whole when it fits the limit, else broken between
// characters into lines that each fit (a single character always stands). Answers the last part.
juce::String startLineWith (const juce::String& word, const juce::Font& font, float limit, juce::StringArray& lines)
{
    if (singleLineWidth (font, word) <= limit)
        return word;

    juce::String part;

    // A character is added while the part still fits; on overflow the part goes out as a line and
    // the character starts the next. The emptiness check lets a lone character wider than the
    // limit stand. Example: limit 20, 8 px per character, "abcde" gives lines "ab" and "cd", and
    // "e" is returned as the current line.
    for (auto p = word.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto trial = part + juce::String::charToString (*p);

        if (part.isNotEmpty() && singleLineWidth (font, trial) > limit)
        {
            lines.add (part);
            part = juce::String::charToString (*p);
        }
        else
        {
            part = trial;
        }
    }

    return part;
}

void wrapParagraph (const juce::String& paragraph, const juce::Font& font, float limit, juce::StringArray& lines)
{
    // Runs of spaces give empty tokens, which are dropped, so several spaces between words come
    // out as one.
    auto words = juce::StringArray::fromTokens (paragraph, " ", "");
    words.removeEmptyStrings (false);
    juce::String line;

    for (const auto& word : words)
    {
        if (line.isNotEmpty())
        {
            const auto candidate = line + " " + word;

            if (singleLineWidth (font, candidate) <= limit)
            {
                line = candidate;
                continue;
            }

            // The word did not fit after the current line, so that line is finished before the
            // word starts the next.
            lines.add (line);
        }

        // A word that moves to a line of its own is measured again, so that a word too long for
        // any line is broken there too and drawText never has glyphs to drop.
        line = startLineWith (word, font, limit, lines);
    }

    // The last line is always added, so a paragraph of only spaces still gives one empty line.
    lines.add (line);
}
} // namespace

//==============================================================================
float iconSize() { return Theme::iconScale() * 24.0f; }

float singleLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    // Trailing whitespace is counted in the width, as the true argument includes it.
    return arrangement.getBoundingBox (0, arrangement.getNumGlyphs(), true).getWidth();
}

juce::StringArray wrapNoteLines (const juce::String& text, int width, bool wideIcons, int reserve)
{
    // Example: width 300, reserve -1 and wide icons give 300 - 28 - 60 = 212 px; a sub-row with
    // reserve 22 and narrow icons gets 300 - 22 - 42 = 236 px. The limit never drops below 1.
    const auto limit = (float) std::max (1, width - (reserve < 0 ? 28 : reserve) - (wideIcons ? 60 : 42));
    const auto trimmed = text.trim();

    // Trimming stops blank lines at either end from becoming empty lines, and a blank note gets
    // the placeholder line.
    if (trimmed.isEmpty())
        return { "(no note)" };

    const auto font = lineFont();
    juce::StringArray lines;

    for (const auto& paragraph : juce::StringArray::fromLines (trimmed))
    {
        // An empty paragraph keeps its empty line, so blank lines inside a note survive wrapping.
        if (paragraph.isEmpty())
            lines.add ({});
        else
            wrapParagraph (paragraph, font, limit, lines);
    }

    return lines;
}

juce::String frequencyText (float frequencyHz)
{
    // Below 1000 Hz the value is truncated, not rounded: 999.9 gives "999 Hz", while 1500 gives
    // "1.5k Hz".
    if (frequencyHz < 1000.0f)
        return juce::String ((int) frequencyHz) + " Hz";

    return juce::String (frequencyHz / 1000.0f, 1) + "k Hz";
}

juce::String strokeRangeText (const FreehandStroke& stroke)
{
    if (stroke.points.empty())
        return {};

    // Points are compared by x, the frequency. Example: points from 440.2 to 440.6 Hz give "440
    // Hz", and points from 440 to 880 Hz give "440 Hz - 880 Hz".
    const auto [lowest, highest] = std::minmax_element (stroke.points.begin(), stroke.points.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    if (highest->x - lowest->x < 0.5f)
        return frequencyText (lowest->x);

    return frequencyText (lowest->x) + " - " + frequencyText (highest->x);
}

int rowHeightFor (int numLines, int extraPx, int minimumPx)
{
    // Zero lines count as one. Example: 3 lines with 28 extra and a 44 minimum give 16 * 3 + 28 =
    // 76.
    return std::max (minimumPx, lineHeightPx * std::max (1, numLines) + extraPx);
}

int visibleListWidth (const juce::Viewport& viewport, int listHeight)
{
    const auto bar = viewport.getScrollBarThickness();
    // The bar can only appear when the viewport is wider and taller than the bar. Example: a 200
    // px wide viewport with an 8 px bar holding a 500 px list in 300 px of height leaves 192 px.
    const auto canShowBar = viewport.getWidth() > bar && viewport.getHeight() > bar;

    if (canShowBar && listHeight > viewport.getHeight())
        return viewport.getWidth() - bar;

    return viewport.getWidth();
}

//==============================================================================
void toggleWithUndo (AnnotationModel& model, bool& flag)
{
    // The undo state is taken before the flip so undoing restores the old value, and listeners are
    // told only after the flag holds its new value.
    model.pushUndoState();
    flag = ! flag;
    model.notifyListeners();
}

//==============================================================================
void paintSidePanelRow (juce::Graphics& g, const SidePanelRow& row)
{
    const auto w = row.width;
    const auto h = row.height;
    const auto y = row.y;
    // Example: a ticked item that is hidden from the plot draws its text at 0.4 * 0.45 = 0.18
    // alpha.
    const auto alpha = (row.ticked ? tickedTextAlpha : textAlpha) * (row.visible ? 1.0f : hiddenTextFactor);

    if (row.drawBackground)
        paintBackground (g, row);

    const auto textX = row.indent + (row.hasCheckbox ? 28 : 8);
    // Beyond the text's start, the width leaves room for the 18 px export column when there is one
    // and 42 px for the eye and delete columns, at least 1 px.
    const auto textWidth = std::max (1, w - (row.exportImage != nullptr ? iconColumnPx : 0) - textX - 42);
    const auto numLines = row.lines != nullptr ? row.lines->size() : 0;
    // The lines and sub-text form one block that is centred in the row; a block taller than the
    // row starts at the row's top.
    const auto block = lineHeightPx * numLines + (row.subText.isNotEmpty() ? subTextHeightPx : 0);
    const auto top = y + std::max (0, (h - block) / 2);
    // Only the lines that start inside the row are drawn, at least one and at most all. With null
    // lines the count is 0, so the loop never dereferences them.
    const auto shownLines = std::min (numLines, std::max (1, (y + h - top) / lineHeightPx));

    if (row.hasCheckbox)
        paintCheckbox (g, row.ticked, (float) top + (float) (block - (int) checkboxSizePx) / 2.0f);

    const auto font = lineFont();

    for (int i = 0; i < shownLines; ++i)
    {
        const auto& line = (*row.lines)[i];
        const auto lineY = top + lineHeightPx * i;

        g.setFont (font);
        g.setColour (row.colour.withAlpha (alpha));
        g.drawText (line, textX, lineY, textWidth, lineHeightPx, juce::Justification::centredLeft, false);

        if (row.ticked)
        {
            const auto strikeY = (float) (lineY + lineHeightPx / 2);
            g.setColour (row.colour.withAlpha (strikeAlpha));
            g.drawLine ((float) textX, strikeY, (float) textX + std::min ((float) textWidth, singleLineWidth (font, line)), strikeY, 1.0f);
        }

        if (i == 0 && row.trailingText.isNotEmpty())
        {
            // The read-out follows the first line's measured width plus a 6 px gap, and is left
            // out entirely unless it fits before the right margin.
            const auto x2 = textX + (int) singleLineWidth (font, line) + trailingGapPx;
            const auto small = smallFont();

            if ((float) x2 + singleLineWidth (small, row.trailingText) <= (float) (w - trailingRightMarginPx))
            {
                g.setFont (small);
                g.setColour (row.visible ? Theme::textMuted() : Theme::textFaint());
                g.drawText (row.trailingText, x2, lineY, std::max (0, w - trailingRightMarginPx - x2), lineHeightPx, juce::Justification::centredLeft, false);
            }
        }
    }

    if (row.subText.isNotEmpty())
    {
        g.setFont (smallFont());
        g.setColour (row.ticked ? Theme::textFaint() : Theme::textMuted());
        // The sub-text goes under the lines actually drawn, not under all of them.
        g.drawText (row.subText, textX, top + lineHeightPx * shownLines, textWidth, subTextHeightPx, juce::Justification::centredLeft, false);
    }

    const auto size = iconSize();
    // Delete takes the 24 px column at the right edge, with the eye 18 px and export 36 px left of
    // it. The inset centres each icon in its 18 px column; a 12 px icon gets an inset of 3.
    const auto right = (float) (w - 24);
    const auto iconY = (float) top + ((float) block - size) / 2.0f;
    const auto inset = ((float) iconColumnPx - size) / 2.0f;
    const auto lit = row.hovered && row.hoverHighlight;
    // The icon under the mouse is drawn at full opacity; otherwise hovered rows use brighter
    // levels, and a hidden item's eye uses the weak level.
    const auto strong = lit ? 0.9f : 0.55f;
    const auto weak = lit ? 0.45f : 0.28f;

    paintIcon (g, row.exportImage, right - 36.0f + inset, iconY, size, row.hoverZone == 1 ? 1.0f : strong);
    paintIcon (g, row.visibilityImage, right - 18.0f + inset, iconY, size, row.hoverZone == 2 ? 1.0f : (row.visible ? strong : weak));
    paintIcon (g, row.deleteImage, right + (20.0f - size) / 2.0f, iconY, size, row.hoverZone == 3 ? 1.0f : strong);
}
} // namespace SidePanelRows
