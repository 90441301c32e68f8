/*
 * Paints the frequency grid into images and checks its pixels against the theme's colours in both
 * themes. Pitch lines appear only while the FFT trace shows, and a dashed 0 dB line appears only
 * where 0 dB lies strictly inside the level range. The grid joins the listener lists of the range
 * and display mode it is given. After each change to those objects, the tests notify the listeners
 * before painting.
 */
#include "GridAndRangePictures.h"

#include "display/FrequencyGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GridAndRangePictures;

namespace
{
// The plot at the editor's default size.
constexpr int plotWidthPx = 800;
constexpr int plotHeightPx = 534;
// Row 200 lies clear of the 0 dB line, which falls near row 47 in the full range.
constexpr int rowAwayFromZeroDb = 200;

class FrequencyGridTest : public testing::Test
{
protected:
    FrequencyGridTest() { grid.setBounds (0, 0, plotWidthPx, plotHeightPx); }

    int pitchColumn (float pitchHz) const
    {
        // Log-frequency position across the width, truncated to a whole column.
        return (int) (std::log (pitchHz / range.minFreq) / std::log (range.maxFreq / range.minFreq) * (float) plotWidthPx);
    }

    std::vector<int> linesInRow (int row)
    {
        // A plain background picture, so that the differing columns are exactly what the grid drew
        // in that row.
        juce::Image empty (juce::Image::ARGB, plotWidthPx, plotHeightPx, true);
        juce::Graphics (empty).fillAll (Theme::background());
        return differingColumns (render (grid, true), empty, row);
    }

    ScopedThemeArrangement theme;
    ViewportRange range;
    SpectrumDisplayMode displayMode;
    FrequencyGrid grid{ range, displayMode };
};
} // namespace

TEST_F (FrequencyGridTest, JoinsBothListsAndIgnoresTheMouse)
{
    bool clicks = true, childClicks = true;
    // The grid takes no clicks, for itself or for children.
    grid.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    // Building a grid adds it to both lists; the inner grid adds a second range listener and
    // removes it when it goes out of scope.
    EXPECT_EQ (range.listeners.size(), 1);
    EXPECT_EQ (displayMode.listeners.size(), 1);

    {
        FrequencyGrid second (range, displayMode);
        EXPECT_EQ (range.listeners.size(), 2);
    }

    EXPECT_EQ (range.listeners.size(), 1);
    EXPECT_EQ (displayMode.listeners.size(), 1);
}

// One grid object painted in both themes: the colours follow at the next paint.
TEST_F (FrequencyGridTest, PitchLinesOnlyWhileTheFftTraceShows)
{
    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        SCOPED_TRACE (themeName (mode));

        displayMode.fftVisible = true;
        displayMode.notifyListeners();
        const auto withTrace = render (grid, true);
        writePng (withTrace, juce::String ("frequency-grid-fft-") + themeName (mode));

        displayMode.fftVisible = false;
        displayMode.notifyListeners();
        // A second notification with nothing changed must still leave the grid drawing without
        // pitch lines.
        displayMode.notifyListeners();
        const auto barsOnly = render (grid, true);
        writePng (barsOnly, juce::String ("frequency-grid-bars-") + themeName (mode));

        // A grid line is expected as its colour laid over the background, within a tolerance of 1.
        const auto line = Theme::background().overlaidWith (Theme::gridLine());

        size_t pitchesInView = 0;

        for (const auto pitchHz : FrequencyGrid::pitchLinesHz)
        {
            if (pitchHz < range.minFreq)
                continue; // 19.45 Hz lies below the default view

            ++pitchesInView;
            const auto column = pitchColumn (pitchHz);
            EXPECT_PIXEL (withTrace, column, rowAwayFromZeroDb, line, 1);
            EXPECT_PIXEL (withTrace, column, plotHeightPx - 1, line, 1);
            EXPECT_PIXEL (barsOnly, column, rowAwayFromZeroDb, Theme::background(), 0);
        }

        displayMode.fftVisible = true;
        displayMode.notifyListeners();
        // Only one pitch line lies below the default view, so all but one are counted.
        EXPECT_EQ (pitchesInView, FrequencyGrid::pitchLinesHz.size() - 1);
        // The row then holds exactly one drawn column per pitch line in view, with nothing else in
        // it.
        EXPECT_EQ (linesInRow (rowAwayFromZeroDb).size(), pitchesInView);
        displayMode.fftVisible = false;
        displayMode.notifyListeners();
        displayMode.notifyListeners();
        // With the trace hidden, nothing at all is drawn in that row.
        EXPECT_TRUE (linesInRow (rowAwayFromZeroDb).empty());
    }
}

// Both ends are included; the D sharp between the two As falls half-way.
TEST_F (FrequencyGridTest, AnOctaveFromAToAShowsTheLinesAtBothEdges)
{
    displayMode.fftVisible = true;
    displayMode.notifyListeners();
    range.setFreqRange (440.0f, 880.0f);

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);
        SCOPED_TRACE (themeName (mode));
        // The two A lines land at the first and last columns, and the half-way line lands at
        // column 399 of 800.
        EXPECT_EQ (linesInRow (rowAwayFromZeroDb), (std::vector<int>{ 0, 399, plotWidthPx - 1 }));
    }
}

// The dashed line: 4 px on, 4 px off, a quarter-pixel stroke in the zero-line colour.
TEST_F (FrequencyGridTest, DashedZeroDbLineAtItsRowWhetherOrNotTheTraceShows)
{
    struct Case
    {
        float minDb, maxDb;
        bool fftVisible;
        int row; // where (1 - (0 - minDB) / (maxDB - minDB)) x h falls
    };

    // For -30 to 10 dB, (1 - 30 / 40) x 534 = 133.5, which falls in row 133.
    const Case cases[]{
        { ViewportRange::fullMinDb, ViewportRange::fullMaxDb, false, 47 }, // 47.68
        { ViewportRange::fullMinDb, ViewportRange::fullMaxDb, true, 47 },
        { -30.0f, 10.0f, false, 133 }, // 133.5
    };

    for (const auto mode : bothThemes)
    {
        ScopedThemeArrangement::arrange (mode);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName (mode)) + " " + juce::String (c.minDb) + " dB " + juce::String ((int) c.fftVisible));
            range.setDbRange (c.minDb, c.maxDb);
            displayMode.fftVisible = c.fftVisible;
            displayMode.notifyListeners();

            const auto image = render (grid, true);
            // A quarter-pixel stroke covers only part of a pixel, so the expected dash is the
            // zero-line colour with its alpha scaled by the stroke width.
            const auto dash = Theme::background().overlaidWith (Theme::zeroDbLine().withMultipliedAlpha (FrequencyGrid::zeroDbStrokeWidthPx));

            // Columns clear of the pitch lines.
            for (const auto x : { 1, 2, 9, 17, 401 })
                EXPECT_PIXEL (image, x, c.row, dash, 3);

            // With 4 px on and 4 px off starting at column 0, these columns fall in the gaps: 4 to
            // 7, 12 to 15 and 404 to 407.
            for (const auto x : { 5, 6, 13, 405 })
                EXPECT_PIXEL (image, x, c.row, Theme::background(), 0);

            // The line covers only its own row; the rows above and below stay background.
            EXPECT_PIXEL (image, 1, c.row - 1, Theme::background(), 0);
            EXPECT_PIXEL (image, 1, c.row + 1, Theme::background(), 0);
        }
    }

    range.setDbRange (ViewportRange::fullMinDb, ViewportRange::fullMaxDb);
    displayMode.fftVisible = false;
    displayMode.notifyListeners();
    writePng (render (grid, true), "frequency-grid-zero-db-default-range");
}

TEST_F (FrequencyGridTest, NoZeroDbLineUnlessZeroLiesStrictlyInside)
{
    // Zero at either edge of the range, or outside it, draws no line.
    for (const auto& [minDb, maxDb] : { std::pair{ -60.0f, 0.0f }, std::pair{ 0.0f, 20.0f }, std::pair{ -148.0f, -100.0f } })
    {
        SCOPED_TRACE (juce::String (minDb) + " .. " + juce::String (maxDb));
        range.setDbRange (minDb, maxDb);

        // Painted over nothing, so any drawn pixel in column 3, which lies on a dash, would show
        // as non-zero alpha.
        const auto image = render (grid, false);
        for (int y = 0; y < plotHeightPx; ++y)
            ASSERT_EQ (image.getPixelAt (3, y).getAlpha(), 0) << "row " << y;
    }
}
