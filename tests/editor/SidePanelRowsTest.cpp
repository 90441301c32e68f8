/*
 * Tests the side panel row helpers: note wrapping into lines that fit a column, frequency and
 * stroke range texts, row heights, and how one row paints its icons, ticked state and trailing
 * read-out. Width checks measure each line with singleLineWidth in the same bold font the painter
 * uses, then cross-check against a JUCE GlyphArrangement curtailed to the column, so a line that
 * fits by measure also loses no glyph when drawn. The painting tests render one 250 by 44 row into
 * a transparent ARGB image and compare pixels or alpha between states.
 */
#include "SidePanelTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "editor/SidePanelRows.h"
#include "widgets/Icons.h"

#include <gtest/gtest.h>

using SidePanelRows::SidePanelRow;

namespace
{
// Bold at the row line height; every width measured here uses it, so the measures match what the
// painter draws.
juce::Font lineFont() { return juce::Font (juce::FontOptions (SidePanelRows::lineFontHeightPx, juce::Font::bold)); }

float widthOf (const juce::String& text) { return SidePanelRows::singleLineWidth (lineFont(), text); }

// The glyphs that drawText keeps of a line drawn into a column w px wide, as the painter draws it.
int glyphsDrawnWithin (const juce::String& line, int w)
{
    juce::GlyphArrangement arrangement;
    // With the last argument false no ellipsis is added, so glyphs past w are simply dropped and a
    // count below glyphsOf means drawText would cut the line.
    arrangement.addCurtailedLineOfText (lineFont(), line, 0.0f, 0.0f, (float) w, false);
    return arrangement.getNumGlyphs();
}

int glyphsOf (const juce::String& line)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (lineFont(), line, 0.0f, 0.0f);
    return arrangement.getNumGlyphs();
}

// Wrapping may drop the spaces and line breaks where lines split, but no other character, so texts
// compared without these must be equal.
juce::String withoutSpaces (const juce::String& text) { return text.removeCharacters (" \r\n"); }

// Wider than every column limit used here, as EveryLineFitsItsLimitAndNoTextIsLost asserts, so it
// can only be placed by breaking it mid-word.
const juce::String longWord = "Supercalifragilisticexpialidocious-overtone-resonance-peak";
} // namespace

TEST (WrapNoteLines, BreaksParagraphsAndWordsAsAColumnNeeds)
{
    struct Case
    {
        const char* name;
        juce::String text;
        juce::StringArray expected;
    };

    // Empty and whitespace-only notes give the placeholder line; a blank paragraph stays as an
    // empty line, and both "\r\n" and a lone "\r" end a paragraph.
    const Case cases[] = {
        { "empty", "", { "(no note)" } },
        { "whitespace only", "  \n\t \r\n ", { "(no note)" } },
        { "one word", "Kick", { "Kick" } },
        { "trimmed", "  Kick  ", { "Kick" } },
        { "three paragraphs", "Kick\nSnare\nHat", { "Kick", "Snare", "Hat" } },
        { "empty middle paragraph", "Kick\n\nHat", { "Kick", "", "Hat" } },
        { "blank middle paragraph", "Kick\n   \nHat", { "Kick", "", "Hat" } },
        { "carriage returns", "Kick\r\nSnare\rHat", { "Kick", "Snare", "Hat" } },
        { "runs of spaces", "Kick   drum", { "Kick drum" } },
    };

    // Every case uses width 250, narrow icons and a reserve of -1, the layers-row settings that
    // leave a 180 px column in the next test.
    for (const auto& c : cases)
        EXPECT_EQ (SidePanelRows::wrapNoteLines (c.text, 250, false, -1), c.expected) << c.name;
}

TEST (WrapNoteLines, EveryLineFitsItsLimitAndNoTextIsLost)
{
    struct Case
    {
        const char* name;
        juce::String text;
        int width;
        bool wideIcons;
        int reserve;
        int limit; // what the row's text column leaves
    };

    const auto sentence = juce::String ("The low shelf around eighty hertz builds up whenever the bass and the kick play together");
    // The limits follow the settings: width 250 leaves 180 for a layers row, 162 with the wide
    // header icons and 186 for a sub-row reserving 22, while width 0 still leaves 1 px.
    const Case cases[] = {
        { "words, layers row", sentence, 250, false, -1, 180 },
        { "words, snapshot header", sentence, 250, true, -1, 162 },
        { "words, snapshot sub-row", sentence, 250, false, 22, 186 },
        { "long word first", longWord, 250, false, -1, 180 },
        { "long word after others", "Peak at " + longWord + " here", 250, false, -1, 180 },
        { "long word after others, header", "Peak " + longWord, 250, true, -1, 162 },
        { "narrow list", "ab cd", 0, false, -1, 1 },
    };

    // The words are wider than every limit, so they must break.
    ASSERT_GT (widthOf (longWord), 200.0f);

    for (const auto& c : cases)
    {
        const auto lines = SidePanelRows::wrapNoteLines (c.text, c.width, c.wideIcons, c.reserve);
        // Each text is too wide for one line at its limit, so a single line would mean no wrapping
        // took place.
        ASSERT_GT (lines.size(), 1) << c.name;

        for (const auto& line : lines)
        {
            // A single character stands on its line whatever the limit.
            if (line.length() > 1)
            {
                EXPECT_LE (widthOf (line), (float) c.limit) << c.name << ": " << line;
                // A check that does not rest on singleLineWidth: JUCE's own layout, cut at the
                // limit, must keep every glyph of the line.
                EXPECT_EQ (glyphsDrawnWithin (line, c.limit), glyphsOf (line)) << c.name << ": drawText drops glyphs of " << line;
            }
        }

        // Joined with no separator because the spaces are removed from both sides anyway.
        EXPECT_EQ (withoutSpaces (lines.joinIntoString ("")), withoutSpaces (c.text)) << c.name;
    }
}

TEST (WrapNoteLines, WordsMoveWholeToTheNextLineAndOnlyTooLongWordsBreak)
{
    const auto lines = SidePanelRows::wrapNoteLines ("Peak " + longWord, 250, false, -1);

    // The word that does not fit after "Peak" starts the next line, and is broken only because
    // it is too wide even alone.
    EXPECT_EQ (lines[0], "Peak");
    EXPECT_TRUE (longWord.startsWith (lines[1]));
    // The second line is a prefix of the long word, and one more character of that word would pass
    // the 180 px limit, so the word was broken at the last character that fits and not earlier.
    EXPECT_GT (widthOf (lines[1] + longWord.substring (lines[1].length(), lines[1].length() + 1)), 180.0f);

    // At 120 px these short words spread over several lines; no line may keep a space at either
    // end, and rejoining with single spaces gives back the sentence, so breaks fall only at
    // spaces.
    const auto words = SidePanelRows::wrapNoteLines ("alpha beta gamma delta epsilon zeta eta theta iota kappa", 120, false, -1);
    ASSERT_GT (words.size(), 1);

    for (const auto& line : words)
        EXPECT_FALSE (line.startsWith (" ") || line.endsWith (" ")) << line;

    EXPECT_EQ (words.joinIntoString (" "), "alpha beta gamma delta epsilon zeta eta theta iota kappa");
}

TEST (SidePanelRows, FrequencyTextsAndRowHeights)
{
    // Under 1000 Hz the value is cut to whole hertz (999.9 gives 999, 20.7 gives 20); from 1000 up
    // it reads in thousands with one decimal, rounded, so 19999 gives "20.0k Hz".
    const std::pair<float, const char*> frequencies[] = {
        { 440.0f, "440 Hz" },
        { 999.9f, "999 Hz" },
        { 20.7f, "20 Hz" },
        { 1000.0f, "1.0k Hz" },
        { 1234.5f, "1.2k Hz" },
        { 19999.0f, "20.0k Hz" },
    };

    for (const auto& [hz, text] : frequencies)
        EXPECT_EQ (SidePanelRows::frequencyText (hz), text) << hz;

    FreehandStroke stroke;
    // No points give no text; points that read the same (1000 and 1000.3 both "1.0k Hz") give one
    // value; otherwise the lowest and highest frequency, whatever the point order, are joined with
    // " - ".
    EXPECT_EQ (SidePanelRows::strokeRangeText (stroke), "");
    stroke.points = { { 1000.0f, -10.0f }, { 1000.3f, -12.0f } };
    EXPECT_EQ (SidePanelRows::strokeRangeText (stroke), "1.0k Hz");
    stroke.points = { { 2500.0f, -10.0f }, { 120.0f, -12.0f }, { 800.0f, 0.0f } };
    EXPECT_EQ (SidePanelRows::strokeRangeText (stroke), "120 Hz - 2.5k Hz");

    struct Height
    {
        int lines, extra, minimum, expected;
    };

    // The expected heights agree with the larger of the minimum and 16 px per line plus the extra:
    // 3 lines plus 14 give 62, while 1 line plus 14 gives 30 and stays at 44.
    const Height heights[] = {
        { 0, 14, 44, 44 },
        { 1, 14, 44, 44 },
        { 2, 14, 44, 46 },
        { 3, 14, 44, 62 }, // layers rows
        { 1, 28, 44, 44 },
        { 2, 28, 44, 60 }, // snapshot headers
        { 1, 6, 22, 22 },
        { 2, 6, 22, 38 }, // snapshot sub-rows
    };

    for (const auto& h : heights)
        EXPECT_EQ (SidePanelRows::rowHeightFor (h.lines, h.extra, h.minimum), h.expected) << h.lines << " lines + " << h.extra;
}

namespace
{
// The strongest alpha within the square that an icon of the row is drawn in.
int iconAlpha (const juce::Image& image, float x, float y)
{
    auto most = 0;

    // The image starts clear, so the alpha alone shows how strongly the icon was drawn in its 12
    // by 12 square.
    for (int py = (int) y; py < (int) y + 12; ++py)
        for (int px = (int) x; px < (int) x + 12; ++px)
            most = std::max (most, (int) image.getPixelAt (px, py).getAlpha());

    return most;
}

struct RowPicture
{
    // Transparent at the start, so with drawBackground false only what the row draws leaves alpha.
    juce::Image image{ juce::Image::ARGB, 250, 44, true };
    juce::StringArray lines{ "440 Hz" };
    std::unique_ptr<juce::Drawable> icon = Icons::eyeIcon (juce::Colours::white);

    // juce::Image shares its pixels between copies, so each paint overwrites any image it returned
    // before; callers that keep one take createCopy.
    juce::Image paint (SidePanelRow row)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        row.width = 250;
        row.lines = &lines;
        SidePanelRows::paintSidePanelRow (g, row);
        return image;
    }
};
} // namespace

TEST (PaintSidePanelRow, IconsAreDrawnAtTheirOwnOpacities)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);

    struct Case
    {
        const char* name;
        bool hovered, hoverHighlight, visible;
        int hoverZone;
        float eyeOpacity, deleteOpacity, exportOpacity;
    };

    // Icons draw at 0.55 idle, 0.9 on a hovered row and 1.0 under the mouse (hoverZone 1 export, 2
    // eye, 3 delete); a hidden item halves the eye unless the mouse is on it, and without
    // hoverHighlight a hovered row looks idle.
    const Case cases[] = {
        { "idle", false, true, true, 0, 0.55f, 0.55f, 0.55f },
        { "idle, hidden item", false, true, false, 0, 0.28f, 0.55f, 0.55f },
        { "hovered", true, true, true, 0, 0.9f, 0.9f, 0.9f },
        { "hovered, hidden item", true, true, false, 0, 0.45f, 0.9f, 0.9f },
        { "hovered without highlight", true, false, true, 0, 0.55f, 0.55f, 0.55f },
        { "over the eye", true, true, false, 2, 1.0f, 0.9f, 0.9f },
        { "over the delete", true, true, true, 3, 0.9f, 1.0f, 0.9f },
        { "over the export", true, true, true, 1, 0.9f, 0.9f, 1.0f },
    };

    RowPicture picture;
    auto deleteIcon = Icons::deleteIcon (juce::Colours::white);
    auto exportIcon = Icons::downloadIcon (juce::Colours::white);

    // One line of 16 px centred in 44: top 14, icons at y 16; R = 226.
    struct Strengths
    {
        int eye, del, exp;
    };

    const auto strengths = [&] (const Case& c) {
        SidePanelRow row;
        row.drawBackground = false;
        row.hasCheckbox = false;
        row.hovered = c.hovered;
        row.hoverHighlight = c.hoverHighlight;
        row.visible = c.visible;
        row.hoverZone = c.hoverZone;
        row.visibilityImage = picture.icon.get();
        row.deleteImage = deleteIcon.get();
        row.exportImage = exportIcon.get();
        const auto image = picture.paint (row);
        // Samples the export at x 193, the eye at 211 and the delete at 230, each square at y 16.
        return Strengths{ iconAlpha (image, 211.0f, 16.0f), iconAlpha (image, 230.0f, 16.0f), iconAlpha (image, 193.0f, 16.0f) };
    };

    // Each icon drawn at full opacity, where the mouse is over it.
    const auto full = Strengths{ strengths (cases[5]).eye, strengths (cases[6]).del, strengths (cases[7]).exp };
    // Cases 5 to 7 each put the mouse on one icon, giving that icon's full-opacity alpha as the
    // reference; above 150 shows the icon was found in its square.
    ASSERT_GT (full.eye, 150);
    ASSERT_GT (full.del, 150);
    ASSERT_GT (full.exp, 150);

    for (const auto& c : cases)
    {
        const auto seen = strengths (c);
        // Each icon's alpha is its full alpha scaled by the case's opacity, within 4 levels for
        // rounding in the antialiasing.
        EXPECT_NEAR (seen.eye, (float) full.eye * c.eyeOpacity, 4.0f) << c.name << ": eye";
        EXPECT_NEAR (seen.del, (float) full.del * c.deleteOpacity, 4.0f) << c.name << ": delete";
        EXPECT_NEAR (seen.exp, (float) full.exp * c.exportOpacity, 4.0f) << c.name << ": export";
    }
}

TEST (PaintSidePanelRow, TickedRowsAreDimmedStruckThroughAndTinted)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::dark);
    RowPicture picture;
    picture.lines = { "Kick drum" };

    SidePanelRow row;
    row.colour = juce::Colours::white;
    const auto plain = picture.paint (row).createCopy();
    row.ticked = true;
    const auto ticked = picture.paint (row);

    // The accent wash over the background, away from text and box.
    EXPECT_NE (plain.getPixelAt (120, 6), ticked.getPixelAt (120, 6));

    // The strike-through runs through the middle of the first line (y 14 + 8) from the text's
    // start past its glyphs: no gap between the letters is left showing the background.
    const auto gapsAlongStrike = [] (const juce::Image& image) {
        auto gaps = 0;

        // Counts pixels of row 22 from x 30 to 75 that equal the background at x 150, right of the
        // text: the plain row shows gaps between letters, the struck-through one none.
        for (int x = 30; x < 75; ++x)
            gaps += image.getPixelAt (x, 22) == image.getPixelAt (150, 22) ? 1 : 0;

        return gaps;
    };

    EXPECT_GT (gapsAlongStrike (plain), 0);
    EXPECT_EQ (gapsAlongStrike (ticked), 0);
    // The tick sits in the box at x 8.
    EXPECT_NE (ticked.getPixelAt (14, 23), plain.getPixelAt (14, 23));
}

TEST (PaintSidePanelRow, TrailingReadOutIsLeftOutWhenItDoesNotFit)
{
    WidgetTestSupport::ScopedThemeMode theme (Theme::ThemeMode::light);
    RowPicture picture;
    SidePanelRow row;

    // Copied, since the next paint draws into the same pixels.
    const auto without = picture.paint (row).createCopy();
    row.trailingText = "max -12.34 dB";

    auto differs = [&] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    // After "440 Hz" the read-out fits, so adding it changes the picture.
    EXPECT_TRUE (differs (picture.paint (row), without)) << "a short first line leaves room";

    picture.lines = { "Vocal sibilance band here" };
    row.trailingText = {};
    const auto longWithout = picture.paint (row).createCopy();
    row.trailingText = "max -12.34 dB";
    // With a long first line the read-out is left out whole, so the picture equals the one painted
    // without it.
    EXPECT_FALSE (differs (picture.paint (row), longWithout)) << "no room after a long first line";
}
