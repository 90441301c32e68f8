/*
 * Checks the floating help tip that the analyzer toolbars show: its title and text, the height it
 * asks for at a given width, where it sits beside a tool inside the window, and that clicks pass
 * through it. Heights are checked against a separate glyph layout, so the tip's measuring and its
 * painting must agree with `expectedHeight`. The picture tests render the tip in each theme, write
 * PNGs, and sample pixels. The last test lays out every toolbar tooltip and every per-choice help
 * text, and requires the last line of ink to stay clear of the bottom margin.
 */
#include "editor/AnalyzerToolbars.h"
#include "editor/ToolHelpTexts.h"
#include "editor/ToolHelpTip.h"
#include "engine/AnalysisChoices.h"
#include "support/ThemedPictures.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Written with UTF-8 escape bytes and read through CharPointer_UTF8, so the measured text contains
// multi-byte characters as well as ASCII.
const juce::String helpText (juce::CharPointer_UTF8 ("How finely the RTA bars split 20 Hz \xe2\x80\x94 20 kHz: from whole octaves to twelfths. "
                                                     "Finer bands show narrow resonances \xc2\xb7 coarser ones read faster."));

// The height at a line width, measured independently of the tip.
int expectedHeight (const juce::String& text, float lineWidth)
{
    // Builds the height from scratch: the 11 pt text's glyph box plus the font descent plus 51,
    // rounded up. An empty text therefore gives 51, the same value the tip reports for empty
    // content at every width.
    const juce::Font font (juce::FontOptions (11.0f));
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, text, 0.0f, 0.0f, lineWidth, juce::Justification::topLeft, 0.0f);
    // Index 0 with count -1 covers every glyph, and true includes whitespace, so trailing spaces
    // on wrapped lines still count.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    return (int) std::ceil (box.getHeight() + font.getDescent() + 51.0f);
}
} // namespace

TEST (ToolHelpTip, HeightShowsTheWholeTextAtTheWidth)
{
    ToolHelpTip tip;

    // With no content the height does not depend on width, even at 0.
    for (const auto width : { 0, 30, 240, 1000 })
        EXPECT_EQ (tip.getHeightForWidth (width), 51) << "empty text at " << width;

    tip.setContent ("Band Resolution", helpText);
    EXPECT_EQ (tip.getTitle(), "Band Resolution");
    EXPECT_EQ (tip.getText(), helpText);
    // A 240 px tip measures its text at 220 px, so the tip keeps 20 px of the width for its sides.
    EXPECT_EQ (tip.getHeightForWidth (240), expectedHeight (helpText, 220.0f));
    EXPECT_GT (tip.getHeightForWidth (120), tip.getHeightForWidth (240));

    // Below 60 px the text is measured 40 px wide.
    for (const auto width : { 0, 10, 59, 60 })
        EXPECT_EQ (tip.getHeightForWidth (width), expectedHeight (helpText, 40.0f)) << width;

    // At 100 px the text gets 80 px, wider than the 40 px floor, so it wraps onto fewer lines than
    // at 60 px and needs less height.
    EXPECT_LT (tip.getHeightForWidth (100), tip.getHeightForWidth (60));
}

TEST (ToolHelpTip, PlacedBesideTheToolFacingTheMiddleAndInsideTheWindow)
{
    // One placement: the tool's bounds, the window's, the tip's height, and the rectangle
    // `boundsBeside` must return.
    struct Case
    {
        const char* name;
        juce::Rectangle<int> tool;
        juce::Rectangle<int> window;
        int height;
        juce::Rectangle<int> expected;
    };

    const juce::Rectangle<int> window (0, 0, 900, 568);

    // The tip goes 10 px beyond the tool, toward the window's middle, and is centred on the tool's
    // y, with 4 px kept from the window edges. Left strip: x = 30 + 10 = 40, y = 212 - 40 = 172.
    // Right strip: x = 870 - 10 - 240 = 620. At the top, 12 - 50 clamps to 4. At the bottom, 559 -
    // 50 would overrun, so y = 568 - 4 - 100 = 464. A tool centred at 432 lies left of 450 and
    // gets the tip on its right; one centred at 452 gets it on its left. A tip too wide or too
    // tall for the window is pinned at 4.
    for (const auto& c : { Case{ "left strip", { 6, 200, 24, 24 }, window, 80, { 40, 172, 240, 80 } },
                           Case{ "right strip", { 870, 200, 24, 24 }, window, 80, { 620, 172, 240, 80 } },
                           Case{ "at the top", { 6, 0, 24, 24 }, window, 100, { 40, 4, 240, 100 } },
                           Case{ "at the bottom", { 870, 550, 24, 18 }, window, 100, { 620, 464, 240, 100 } },
                           Case{ "left of the middle", { 420, 200, 24, 24 }, window, 60, { 454, 182, 240, 60 } },
                           Case{ "right of the middle", { 440, 200, 24, 24 }, window, 60, { 190, 182, 240, 60 } },
                           Case{ "window narrower than the tip", { 150, 100, 24, 24 }, { 0, 0, 200, 300 }, 60, { 4, 82, 240, 60 } },
                           Case{ "window lower than the tip", { 6, 100, 24, 24 }, { 0, 0, 600, 50 }, 60, { 40, 4, 240, 60 } } })
        EXPECT_EQ (ToolHelpTip::boundsBeside (c.tool, c.window, c.height), c.expected) << c.name;
}

TEST (ToolHelpTip, PassesClicksThrough)
{
    ToolHelpTip tip;
    bool clicks = true, childClicks = true;
    // Both flags start true, so the test only passes if the call writes false into each.
    tip.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

class ToolHelpTipPicture : public ThemedPictureTest
{
};

TEST_P (ToolHelpTipPicture, TitleRuleAndBody)
{
    ToolHelpTip tip;
    tip.setContent ("Band Resolution", helpText);
    // The tip is sized to the height it asks for at 240 px, so the picture shows the whole text.
    tip.setSize (240, tip.getHeightForWidth (240));
    const auto image = WidgetTestSupport::render (tip, Theme::background());
    Pictures::writePng (image, "editor", "help-tip-" + themeName());

    // The accent title in its row, the rule at y 30, the body below, nothing past the corners.
    auto accentPixels = 0;

    // The pixel at (5, 17) is the bubble's fill beside the title. Any pixel in the title row that
    // differs from it is counted as title ink.
    for (int y = 10; y < 24; ++y)
        for (int x = 10; x < 120; ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (5, 17))
                ++accentPixels;

    EXPECT_GT (accentPixels, 40);
    // The rule line is drawn on row 30, so row 30 differs from row 29 where they cross x 120.
    EXPECT_NE (image.getPixelAt (120, 30), image.getPixelAt (120, 29));
    // The top-left pixel stays background, so the bubble's corner is rounded or inset.
    EXPECT_EQ (image.getPixelAt (0, 0), Theme::background());
    EXPECT_NE (image.getPixelAt (5, 17), Theme::background());
}

// Runs the picture tests above in both themes; themeName() names each PNG.
QUELVISTO_IN_BOTH_THEMES (ToolHelpTipPicture);

// Every help text the toolbars show, each choice of the four that name their control's choice
// included: laid out at the width it was measured at, its last line keeps the tip's bottom margin.
TEST_P (ToolHelpTipPicture, EveryHelpTextFitsInsideTheTip)
{
    SpectrumDisplayMode displayMode;
    // The toolbars are built only to collect their tracked tools' names and tooltips.
    AnalyzerToolbars toolbars (displayMode);
    std::vector<std::pair<juce::String, juce::String>> tips;

    for (const auto& tool : toolbars.getTrackedTools())
        tips.emplace_back (tool.name, tool.tooltip());

    // Fixes the number of tracked tools, so a tool added or removed shows up here before its text
    // goes unchecked.
    ASSERT_EQ (tips.size(), 30u);

    // Adds one tip per choice index, named with its row number so a failure's trace shows which
    // choice overflowed.
    const auto addRows = [&] (const char* name, size_t rows, juce::String (*text) (int)) {
        for (size_t row = 0; row < rows; ++row)
            tips.emplace_back (juce::String (name) + " " + juce::String ((int) row), text ((int) row));
    };
    addRows ("Band resolution", AnalysisChoices::bandResolutionChoices.size(), ToolHelpTexts::bandResolution);
    addRows ("DR window", AnalysisChoices::drWindowChoices.size(), ToolHelpTexts::drWindow);
    addRows ("Spectral tilt", AnalysisChoices::tiltChoices.size(), ToolHelpTexts::spectralTilt);
    // The opacity text is taken for rows 0 to 5 and has no choice list to take its size from.
    addRows ("Snapshot opacity", 6, ToolHelpTexts::snapshotOpacity);

    // The body starts at y 38, 8 px below the rule at 30. Ink must end at least 10 px above the
    // bottom, and 10 px at each side are skipped.
    constexpr int bodyTop = 38, bottomMarginPx = 10, sideInsetPx = 10;

    for (const auto& [name, text] : tips)
    {
        SCOPED_TRACE (name.toStdString());
        ASSERT_TRUE (text.isNotEmpty());

        ToolHelpTip tip;
        tip.setContent (name, text);
        tip.setSize (ToolHelpTip::tipWidth, tip.getHeightForWidth (ToolHelpTip::tipWidth));
        const auto image = WidgetTestSupport::render (tip, Theme::background());
        // Sampled at y 34, which lies between the rule and the body, so it is the bubble's plain
        // fill.
        const auto fill = image.getPixelAt (tip.getWidth() / 2, bodyTop - 4); // between the rule and the body

        int lowestInkRow = -1;

        // Above the last row, which the bubble's own edge shades.
        for (int y = bodyTop; y < image.getHeight() - 1; ++y)
            for (int x = sideInsetPx; x < image.getWidth() - sideInsetPx; ++x)
                if (image.getPixelAt (x, y) != fill)
                    lowestInkRow = y;

        // Some ink below bodyTop proves the body text was painted at all.
        EXPECT_GT (lowestInkRow, bodyTop) << "the body was drawn";
        // For example, a tip 120 px high passes only if its last ink row is at most 109.
        EXPECT_LT (lowestInkRow, image.getHeight() - bottomMarginPx) << "height " << image.getHeight();
    }
}
