#include "GridAndRangePictures.h"
#include "RangeSelectorTestSupport.h"

#include "display/AxisTicks.h"
#include "display/FrequencyGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GridAndRangePictures;

namespace
{
// The bars and the plot at the editor's default size.
constexpr int frequencyBarWidthPx = 800;
constexpr int frequencyBarHeightPx = 34;
constexpr int levelBarWidthPx = 28;
constexpr int levelBarHeightPx = 534;
constexpr int markRow = 1;                      // frequency marks run from y 0 to 3
constexpr int markColumn = levelBarWidthPx - 1; // level marks run over the last 3 columns

// Text made beyond ASCII, from UTF-8: a full block, whose glyph covers whole pixels.
const juce::String fullBlock = juce::String::fromUTF8 ("\xe2\x96\x88");

juce::Colour pillColour() { return Theme::barFill().withMultipliedAlpha (Theme::barFillAlpha()); }

class RangeSelectorPictureTest : public testing::Test
{
protected:
    RangeSelectorPictureTest()
    {
        frequency.setBounds (0, 0, frequencyBarWidthPx, frequencyBarHeightPx);
        level.setBounds (0, 0, levelBarWidthPx, levelBarHeightPx);
    }

    void zoomIn()
    {
        range.setFreqRange (1000.0f, 4000.0f);
        range.setDbRange (-60.0f, -30.0f);
    }

    // The image with the ticks, and the same bar without them.
    std::pair<juce::Image, juce::Image> renderWithAndWithoutTicks (RangeSelector& selector, std::vector<RangeSelector::Tick> ticks)
    {
        selector.setTicks ({});
        auto bare = render (selector, false);
        selector.setTicks (std::move (ticks));
        return { render (selector, false), std::move (bare) };
    }

    std::vector<int> frequencyMarks (std::vector<RangeSelector::Tick> ticks)
    {
        const auto [withTicks, bare] = renderWithAndWithoutTicks (frequency, std::move (ticks));
        return differingColumns (withTicks, bare, markRow);
    }

    std::vector<int> levelMarks (std::vector<RangeSelector::Tick> ticks)
    {
        const auto [withTicks, bare] = renderWithAndWithoutTicks (level, std::move (ticks));
        return differingRows (withTicks, bare, markColumn);
    }

    // The plot's axes as the editor lays them out: the level bar left of the plot, the
    // frequency bar below it.
    juce::Image renderAxes()
    {
        FrequencyGrid grid (range, displayMode);
        grid.setBounds (0, 0, frequencyBarWidthPx, levelBarHeightPx);

        juce::Image image (juce::Image::ARGB, levelBarWidthPx + frequencyBarWidthPx, levelBarHeightPx + frequencyBarHeightPx, true);
        juce::Graphics g (image);
        g.fillAll (Theme::background());

        const auto paintAt = [&g] (juce::Component& component, int x, int y) {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (x, y);
            component.paintEntireComponent (g, true);
        };

        paintAt (level, 0, 0);
        paintAt (grid, levelBarWidthPx, 0);
        paintAt (frequency, levelBarWidthPx, levelBarHeightPx);
        return image;
    }

    ScopedThemeArrangement theme;
    ViewportRange range;
    SpectrumDisplayMode displayMode;
    RangeSelector frequency{ 0, range, 17.0f, 24000.0f, true };
    RangeSelector level{ 1, range, -148.0f, 20.0f, false };
};
} // namespace

// The pill spans the visible range over the bar's limits and is rounded off by half-discs of
// half the bar's thickness; the rest of the bar stays transparent.
TEST_F (RangeSelectorPictureTest, PillWithRoundedEndsInBothThemes)
{
    zoomIn(); // frequency pill 449.4 .. 602.4 px, level pill 158.9 .. 254.3 px

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        SCOPED_TRACE (themeName (mode));

        const auto pill = Theme::background().overlaidWith (pillColour());
        const auto bare = Theme::background();

        const auto bar = render (frequency, true);
        EXPECT_PIXEL (bar, 520, 17, pill, 1);
        EXPECT_PIXEL (bar, 434, 17, pill, 1); // left cap
        EXPECT_PIXEL (bar, 616, 17, pill, 1); // right cap
        EXPECT_PIXEL (bar, 434, 2, bare, 0);  // beside the cap's curve
        EXPECT_PIXEL (bar, 430, 17, bare, 0);
        EXPECT_PIXEL (bar, 621, 17, bare, 0);
        EXPECT_PIXEL (bar, 300, 17, bare, 0);

        const auto column = render (level, true);
        EXPECT_PIXEL (column, 14, 200, pill, 1);
        EXPECT_PIXEL (column, 14, 147, pill, 1); // top cap
        EXPECT_PIXEL (column, 14, 266, pill, 1); // bottom cap
        EXPECT_PIXEL (column, 1, 147, bare, 0);
        EXPECT_PIXEL (column, 14, 142, bare, 0);
        EXPECT_PIXEL (column, 14, 270, bare, 0);
        EXPECT_PIXEL (column, 14, 400, bare, 0);

        EXPECT_EQ (render (frequency, false).getPixelAt (300, 17).getAlpha(), 0);
    }
}

// Marks sit at the ticks' positions over the visible range; over the pill they are at full
// strength, elsewhere at a quarter.
TEST_F (RangeSelectorPictureTest, TickMarksOverThePillAtFullStrengthOthersAtAQuarter)
{
    zoomIn();
    const auto spanLow = frequency.valueToPosition (range.minFreq);
    const auto spanHigh = frequency.valueToPosition (range.maxFreq);

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        SCOPED_TRACE (themeName (mode));

        const auto [withTicks, bare] = renderWithAndWithoutTicks (frequency, AxisTicks::frequencyTicks());
        const auto fullMark = pillColour().overlaidWith (Theme::textFaint());
        const auto quarterMarkAlpha = Theme::textFaint().getFloatAlpha() * RangeSelector::dimmedFactor;

        // Ticks from 1 kHz to 4 kHz, at least 28 px apart here, so none is thinned; the 4 kHz
        // mark falls just past the bar.
        std::vector<int> expectedColumns;
        int emphasised = 0;

        for (const auto& tick : frequency.getTicks())
        {
            const auto x = std::log (tick.value / 1000.0f) / std::log (4.0f) * (float) frequencyBarWidthPx;

            if (x < 0.0f || x >= (float) frequencyBarWidthPx)
                continue;

            const auto column = (int) x;
            expectedColumns.push_back (column);

            if (spanLow <= x && x <= spanHigh)
            {
                ++emphasised;
                EXPECT_PIXEL (withTicks, column, markRow, fullMark, 2);
            }
            else
            {
                EXPECT_NEAR (withTicks.getPixelAt (column, markRow).getFloatAlpha(), quarterMarkAlpha, 1.5f / 255.0f) << tick.value;
            }
        }

        EXPECT_EQ (differingColumns (withTicks, bare, markRow), expectedColumns);
        EXPECT_EQ (expectedColumns.size(), 13u);
        EXPECT_EQ (emphasised, 3); // 2.2k, 2.5k and 2.75k lie over the pill
    }
}

// The label colours carry the strength and the weight in their alpha: the graphics context's
// opacity would not dim them.
TEST_F (RangeSelectorPictureTest, LabelAlphaIsTheStrengthTimesTheWeight)
{
    zoomIn();

    struct Case
    {
        const char* what;
        float value;
        float weight;
        float lowestAlpha, highestAlpha; // of label and shadow together, over what lay beneath
    };

    // Over the pill the label is at its weight over a shadow at 0.4; away from it, at a quarter
    // of its weight over a shadow at 0.1.
    const Case frequencyCases[]{
        { "over the pill", 2500.0f, 1.0f, 0.97f, 1.0f },
        { "over the pill, weight 0", 2500.0f, 0.0f, 0.36f, 0.44f },
        { "away from the pill", 1250.0f, 1.0f, 0.29f, 0.36f },
    };
    const Case levelCases[]{
        { "over the pill", -41.0f, 1.0f, 0.97f, 1.0f },
        { "over the pill, weight 0", -41.0f, 0.0f, 0.36f, 0.44f },
        { "away from the pill", -58.0f, 1.0f, 0.29f, 0.36f },
    };

    const auto strongestInk = [] (const juce::Image& withLabel, const juce::Image& bare, juce::Rectangle<int> box) {
        auto strongest = 0.0f;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto beneath = bare.getPixelAt (x, y).getFloatAlpha();
                const auto result = withLabel.getPixelAt (x, y).getFloatAlpha();
                strongest = juce::jmax (strongest, (result - beneath) / (1.0f - beneath));
            }

        return strongest;
    };

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);

        for (const auto& c : frequencyCases)
        {
            SCOPED_TRACE (juce::String (themeName (mode)) + ", frequency label " + c.what);
            const auto [withLabel, bare] = renderWithAndWithoutTicks (frequency, { { c.value, fullBlock, c.weight } });
            const auto x = (int) frequency.valueToViewPosition (c.value);
            const auto ink = strongestInk (withLabel, bare, { x - 12, 4, 24, frequencyBarHeightPx - 4 });
            EXPECT_GE (ink, c.lowestAlpha);
            EXPECT_LE (ink, c.highestAlpha);
        }

        for (const auto& c : levelCases)
        {
            SCOPED_TRACE (juce::String (themeName (mode)) + ", level label " + c.what);
            const auto [withLabel, bare] = renderWithAndWithoutTicks (level, { { c.value, fullBlock, c.weight } });
            const auto y = (int) level.valueToViewPosition (c.value);
            const auto ink = strongestInk (withLabel, bare, { 0, y - 8, levelBarWidthPx - 3, 17 });
            EXPECT_GE (ink, c.lowestAlpha);
            EXPECT_LE (ink, c.highestAlpha);
        }
    }
}

TEST_F (RangeSelectorPictureTest, LabelWidthIsTheShapedGlyphBoxPlusTwo)
{
    const juce::Font font (juce::FontOptions (RangeSelector::labelFontHeightPx));

    for (const auto& text : { juce::String ("20k"), juce::String ("-120"), fullBlock + fullBlock })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (RangeSelector::labelWidth (text), glyphs.getBoundingBox (0, -1, true).getWidth() + 2.0f) << text;
    }

    EXPECT_GT (RangeSelector::labelWidth (fullBlock + fullBlock), RangeSelector::labelWidth (fullBlock) + 3.0f);
}

// Thinning in list order: a frequency label is dropped when it starts less than 4 px after the
// last kept one ends, a level label when its box comes within 3 px of the last kept one's; a
// dropped or unseen label does not count as the last kept one.
TEST_F (RangeSelectorPictureTest, LabelsTooCloseToTheLastKeptOneAreDropped)
{
    range.setFreqRange (100.0f, 1600.0f); // 200 px per octave
    range.setDbRange (-60.0f, -30.0f);
    const auto hzAt = [] (float x) { return 100.0f * std::pow (16.0f, x / (float) frequencyBarWidthPx); };
    const auto dbAt = [] (float y) { return -60.0f + 30.0f * (1.0f - y / (float) levelBarHeightPx); };

    const juce::String text ("88");
    const auto width = RangeSelector::labelWidth (text);

    struct Case
    {
        const char* what;
        std::vector<float> positions;
        std::vector<int> keptMarks;
    };

    // Positions half-way between pixel edges, so that each mark's column or row is certain.
    const auto next = [width] (float x, float gap) { return x + width + gap; };
    const auto column = [] (float x) { return (int) x; };
    const Case frequencyCases[]{
        { "3.9 px apart", { 100.5f, next (100.5f, 3.9f) }, { 100 } },
        { "4.1 px apart", { 100.5f, next (100.5f, 4.1f) }, { 100, column (next (100.5f, 4.1f)) } },
        { "after a dropped label", { 100.5f, next (100.5f, 1.5f), next (100.5f, 4.1f) }, { 100, column (next (100.5f, 4.1f)) } },
        { "after one left of the bar", { -5.5f, 3.5f }, { 3 } },
    };

    for (const auto& c : frequencyCases)
    {
        std::vector<RangeSelector::Tick> ticks;
        for (const auto x : c.positions)
            ticks.push_back ({ hzAt (x), text, 1.0f });

        EXPECT_EQ (frequencyMarks (ticks), c.keptMarks) << "frequency, " << c.what;
    }

    // A level label's box is 14 px high: kept labels lie at least 17 px apart.
    const Case levelCases[]{
        { "16.9 px apart", { 400.5f, 383.6f }, { 400 } },
        { "17.1 px apart", { 400.5f, 383.4f }, { 383, 400 } },
        { "after a dropped label", { 400.5f, 392.5f, 383.4f }, { 383, 400 } },
        { "after one below the bar", { 540.5f, 530.5f }, { 530 } },
    };

    for (const auto& c : levelCases)
    {
        std::vector<RangeSelector::Tick> ticks;
        for (const auto y : c.positions)
            ticks.push_back ({ dbAt (y), text, 1.0f });

        EXPECT_EQ (levelMarks (ticks), c.keptMarks) << "level, " << c.what;
    }
}

// The editor's lists at the default view: labels from the left and from the bottom, none
// overlapping, written out as pictures of the axes.
TEST_F (RangeSelectorPictureTest, DefaultTickListsAtTheDefaultView)
{
    frequency.setTicks (AxisTicks::frequencyTicks());
    level.setTicks (AxisTicks::levelTicks());
    displayMode.fftVisible = true;

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        const auto axes = renderAxes();
        const auto name = juce::String ("axes-default-") + themeName (mode);
        writePng (axes, name);
        writeEnlargedPng (axes, { 0, 0, 120, 140 }, 4, name + "-top-left-x4");
        writeEnlargedPng (axes, { 0, 380, 240, 188 }, 4, name + "-bottom-left-x4");
        writeEnlargedPng (axes, { 588, 500, 240, 68 }, 4, name + "-bottom-right-x4");
    }

    const auto frequencyColumns = frequencyMarks (AxisTicks::frequencyTicks());
    const auto levelRows = levelMarks (AxisTicks::levelTicks());

    // The lowest visible ticks survive: 20 Hz at 0.1 px and -102 dB on the bottom edge, whose
    // mark lies just below the bar.
    ASSERT_FALSE (frequencyColumns.empty());
    EXPECT_EQ (frequencyColumns.front(), 0);
    ASSERT_FALSE (levelRows.empty());
    EXPECT_EQ (levelRows.back(), (int) level.valueToViewPosition (-98.0f));

    for (size_t i = 1; i < levelRows.size(); ++i)
        EXPECT_GE (levelRows[i] - levelRows[i - 1], 17) << levelRows[i];

    for (size_t i = 1; i < frequencyColumns.size(); ++i)
        EXPECT_GE (frequencyColumns[i] - frequencyColumns[i - 1], 15) << frequencyColumns[i];

    std::cout << "kept labels at the default view: " << frequencyColumns.size() << " of 69 frequency, "
              << levelRows.size() + 1 << " of 141 level\n";

    zoomIn();

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        writePng (renderAxes(), juce::String ("axes-zoomed-") + themeName (mode));
    }
}
