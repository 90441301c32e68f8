#pragma once

#include "document/AnnotationModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

// What the two side panels share: the record and painter of one item row, the breaking of a note
// into the row's lines, the frequency texts that stand in for an empty note, and the width the
// lists are laid out in. The frame around the lists is SidePanel's. Message thread only.
namespace SidePanelRows
{
inline constexpr int headerHeightPx = 44;        // the panel's title strip
inline constexpr int lineHeightPx = 16;          // one text line of a row
inline constexpr int subTextHeightPx = 14;       // the small line under a row's text
inline constexpr float lineFontHeightPx = 11.0f; // bold
inline constexpr float smallFontHeightPx = 9.0f; // plain: sub-text and trailing read-out
inline constexpr juce::uint32 deleteHoverArgb = 0xffff6b6b;

// The input of paintSidePanelRow, starting as a fresh row does.
struct SidePanelRow
{
    int y = 0;     // top of the row
    int width = 0; // width of the list
    int height = 44;
    bool hovered = false;
    bool ticked = false; // the check box is ticked; also dims the text and strikes it through
    bool visible = true; // the item is shown on the plot; otherwise the text is faded
    bool hasCheckbox = true;
    int indent = 0; // extra left offset of the background and the text
    bool hoverHighlight = true;
    bool drawBackground = true;
    int hoverZone = 0; // icon under the mouse: 0 none, 1 export, 2 eye, 3 delete
    juce::Colour colour{ 0xff00c9db };
    const juce::StringArray* lines = nullptr; // null counts as none
    juce::String subText;
    juce::String trailingText; // small read-out after the first line, left out when it does not fit
    juce::Drawable* visibilityImage = nullptr;
    juce::Drawable* deleteImage = nullptr;
    juce::Drawable* exportImage = nullptr;
};

// The side of a row's icon square: Theme::iconScale() of a 24 px button, 12 px.
float iconSize();

// Draws one item row: background, check box, text lines, read-out, sub-text and icons.
void paintSidePanelRow (juce::Graphics& g, const SidePanelRow& row);

// The text broken into lines that fit the row's text column of a list width wide: the limit is
// width - (reserve < 0 ? 28 : reserve) - (wideIcons ? 60 : 42) px in the bold 11 px font. Line
// breaks start paragraphs, words break at spaces, and a word too wide for a line of its own is
// broken between characters, so that no text is lost. An empty or blank text gives "(no note)".
juce::StringArray wrapNoteLines (const juce::String& text, int width, bool wideIcons, int reserve);

// Width of the text laid out on one line, whitespace included.
float singleLineWidth (const juce::Font& font, const juce::String& text);

// "440 Hz" below 1000 Hz (the integer part), else "1.5k Hz" (one decimal).
juce::String frequencyText (float frequencyHz);

// A stroke's note stand-in: its display points' lowest frequency, or the span "lowest - highest"
// when they differ by 0.5 Hz or more; empty without points.
juce::String strokeRangeText (const FreehandStroke& stroke);

// The row height of n wrapped lines plus extraPx, at least minimumPx.
int rowHeightFor (int numLines, int extraPx, int minimumPx);

// The width of the viewport that a list of that height leaves visible: the whole width, less the
// vertical scroll bar when the list is taller than the viewport. The lists are laid out in it so
// that the bar never covers the rows' right-hand buttons.
int visibleListWidth (const juce::Viewport& viewport, int listHeight);

// The edit of a row's flag button: one undo state, the flag inverted, the listeners told.
void toggleWithUndo (AnnotationModel& model, bool& flag);

// Lays a list out at the viewport's whole width and, when that needs the scroll bar, again in the
// width the bar leaves; layOut (width) builds the rows and answers their height. Answers the size
// the list was last laid out for, at least 1 px wide.
template <typename LayOut>
juce::Point<int> layOutInVisibleWidth (const juce::Viewport& viewport, LayOut&& layOut)
{
    const auto fullWidth = std::max (1, viewport.getWidth());
    const auto fullHeight = layOut (fullWidth);
    const auto visibleWidth = std::max (1, visibleListWidth (viewport, fullHeight));

    if (visibleWidth >= fullWidth)
        return { fullWidth, fullHeight };

    return { visibleWidth, layOut (visibleWidth) };
}
} // namespace SidePanelRows
