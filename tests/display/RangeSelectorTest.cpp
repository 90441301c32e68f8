/*
 * Checks the two range selector bars against hand-written mappings: a logarithmic frequency bar
 * 800 px wide over 17 Hz to 24 kHz, and a linear level bar 534 px tall over -148 to +20 dB that
 * grows upward. The fixture builds both bars on one shared ViewportRange and drives them through
 * SelectorMouse, which calls the mouse overrides directly with events on each bar's middle line.
 * The tests cover the mappings, the hit zones of the handles and span, the cursor, handle and span
 * drags with their clamping, presses outside the pill, the double-click reset, and listener
 * registration over a selector's lifetime.
 */
#include "RangeSelectorTestSupport.h"

#include "theme/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The two bars at the editor's default size.
constexpr int frequencyBarWidthPx = 800;
constexpr int frequencyBarHeightPx = 34;
constexpr int levelBarWidthPx = 28;
constexpr int levelBarHeightPx = 534;

// The bars' limits. The visible range moves between them, and these are the values a drag past the
// ends must clamp to exactly.
constexpr float lowestHz = 17.0f;
constexpr float highestHz = 24000.0f;
constexpr float lowestDb = -148.0f;
constexpr float highestDb = 20.0f;

// The bars' mappings over their limits, written out as the oracle.
float frequencyPosition (float hz) { return std::log (hz / lowestHz) / std::log (highestHz / lowestHz) * (float) frequencyBarWidthPx; }
float frequencyAt (float x) { return lowestHz * std::pow (highestHz / lowestHz, x / (float) frequencyBarWidthPx); }
// Position 0 is the top, so higher levels sit nearer 0. For example, 0 dB gives (1 − 148/168) ×
// 534 ≈ 63.57 px.
float levelPosition (float db) { return (1.0f - (db - lowestDb) / (highestDb - lowestDb)) * (float) levelBarHeightPx; }
float levelAt (float y) { return lowestDb + (highestDb - lowestDb) * (1.0f - y / (float) levelBarHeightPx); }

// Counts range notifications, so a test can show that an ignored gesture sent none at all, not
// just that the values came back unchanged.
struct CountingRangeListener : ViewportRange::Listener
{
    void viewportRangeChanged() override { ++calls; }
    int calls = 0;
};

// Both selectors share one range, so a drag on either bar writes into the same ViewportRange that
// the test then reads.
class RangeSelectorTest : public testing::Test
{
protected:
    // A component starts with zero size, and a bar of no length maps everything to 0 (see the end
    // of the first test), so bounds must be set before any mapping is checked.
    RangeSelectorTest()
    {
        frequency.setBounds (0, 0, frequencyBarWidthPx, frequencyBarHeightPx);
        level.setBounds (0, 0, levelBarWidthPx, levelBarHeightPx);
    }

    // Declared first, so it is constructed before the selectors and destroyed after them, because
    // members are built in declaration order and destroyed in reverse.
    ScopedThemeArrangement theme;
    ViewportRange range;
    RangeSelector frequency{ 0, range, lowestHz, highestHz, true };
    RangeSelector level{ 1, range, lowestDb, highestDb, false };
    SelectorMouse frequencyMouse{ frequency, 0 };
    SelectorMouse levelMouse{ level, 1 };
};
} // namespace

// Positions beyond the bar clamp to the limits instead of extrapolating.
TEST_F (RangeSelectorTest, MappingsOverTheLimitsAndOverTheVisibleRange)
{
    EXPECT_FLOAT_EQ (frequency.valueToPosition (lowestHz), 0.0f);
    EXPECT_FLOAT_EQ (frequency.valueToPosition (highestHz), (float) frequencyBarWidthPx);
    EXPECT_NEAR (frequency.valueToPosition (1000.0f), frequencyPosition (1000.0f), 1.0e-3f);
    EXPECT_NEAR (frequency.positionToValue (300.0f), frequencyAt (300.0f), 1.0e-2f);
    EXPECT_EQ (frequency.positionToValue (-40.0f), lowestHz);
    EXPECT_EQ (frequency.positionToValue (900.0f), highestHz);

    // The level bar grows upward.
    EXPECT_FLOAT_EQ (level.valueToPosition (highestDb), 0.0f);
    EXPECT_FLOAT_EQ (level.valueToPosition (lowestDb), (float) levelBarHeightPx);
    EXPECT_NEAR (level.valueToPosition (0.0f), levelPosition (0.0f), 1.0e-3f);
    EXPECT_NEAR (level.positionToValue (100.0f), levelAt (100.0f), 1.0e-3f);
    EXPECT_EQ (level.positionToValue (-10.0f), highestDb);
    EXPECT_EQ (level.positionToValue (600.0f), lowestDb);

    // Ticks are placed over the visible range: its ends are the bar's ends.
    EXPECT_NEAR (frequency.valueToViewPosition (ViewportRange::fullMinFreqHz), 0.0f, 1.0e-3f);
    EXPECT_NEAR (frequency.valueToViewPosition (ViewportRange::fullMaxFreqHz), (float) frequencyBarWidthPx, 1.0e-2f);
    // The default view runs from -102 to +10 dB, 112 dB in all, so 0 dB lies 10/112 of the bar's
    // height below its top.
    EXPECT_NEAR (level.valueToViewPosition (0.0f), 10.0f / 112.0f * (float) levelBarHeightPx, 1.0e-3f);

    // A bar of no length maps every value to 0 and every position to the lower limit.
    frequency.setBounds (0, 0, 0, frequencyBarHeightPx);
    level.setBounds (0, 0, levelBarWidthPx, 0);
    EXPECT_EQ (frequency.valueToPosition (1000.0f), 0.0f);
    EXPECT_EQ (frequency.valueToViewPosition (1000.0f), 0.0f);
    EXPECT_EQ (frequency.positionToValue (50.0f), lowestHz);
    EXPECT_EQ (level.positionToValue (50.0f), lowestDb);
}

// Each handle reaches 6 px into the span and half the bar's thickness beyond its end.
TEST_F (RangeSelectorTest, DragZonesAtTheDefaultRange)
{
    const auto freqLow = frequencyPosition (ViewportRange::fullMinFreqHz);  // 17.37
    const auto freqHigh = frequencyPosition (ViewportRange::fullMaxFreqHz); // 780.44
    // Half the thickness: 17 px on the frequency bar and 14 px on the level bar. The rounded caps
    // reach this far past each end of the span.
    const auto freqCap = (float) frequencyBarHeightPx / 2.0f;

    // On the level bar the lower end is the bottom one.
    const auto levelLow = levelPosition (ViewportRange::fullMinDb);  // 387.79
    const auto levelHigh = levelPosition (ViewportRange::fullMaxDb); // 31.79
    const auto levelCap = (float) levelBarWidthPx / 2.0f;

    struct Case
    {
        const char* what;
        RangeSelector* bar;
        float coordinate;
        int zone;
    };

    // Each boundary is probed 0.1 px to either side. The expected zones read 0 for nothing, 1 for
    // the low handle, 2 for the high handle and 3 for the span.
    const Case cases[] = {
        { "frequency, before the low cap", &frequency, freqLow - freqCap - 0.1f, 0 },
        { "frequency, low cap", &frequency, freqLow - freqCap + 0.1f, 1 },
        { "frequency, low handle, inside", &frequency, freqLow + 5.9f, 1 },
        { "frequency, span after the low handle", &frequency, freqLow + 6.1f, 3 },
        { "frequency, middle", &frequency, 400.0f, 3 },
        { "frequency, span before the high handle", &frequency, freqHigh - 6.1f, 3 },
        { "frequency, high handle, inside", &frequency, freqHigh - 5.9f, 2 },
        { "frequency, high cap", &frequency, freqHigh + freqCap - 0.1f, 2 },
        { "frequency, past the high cap", &frequency, freqHigh + freqCap + 0.1f, 0 },
        { "level, above the top cap", &level, levelHigh - levelCap - 0.1f, 0 },
        { "level, top cap", &level, levelHigh - levelCap + 0.1f, 2 },
        { "level, high handle, inside", &level, levelHigh + 5.9f, 2 },
        { "level, span below the high handle", &level, levelHigh + 6.1f, 3 },
        { "level, span above the low handle", &level, levelLow - 6.1f, 3 },
        { "level, low handle, inside", &level, levelLow - 5.9f, 1 },
        { "level, bottom cap", &level, levelLow + levelCap - 0.1f, 1 },
        { "level, below the bottom cap", &level, levelLow + levelCap + 0.1f, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.bar->hitZone (c.coordinate), c.zone) << c.what;
}

TEST_F (RangeSelectorTest, WhereTheHandlesOverlapTheLowHandleWins)
{
    frequency.setBounds (0, 0, 100, frequencyBarHeightPx);
    // 17 to 34 Hz is one octave, log 2 / log(24000/17) × 100 ≈ 9.6 px. The low handle covers 0 to
    // 6 px and the high one 3.6 px onward, so 5 px lies in both.
    range.setFreqRange (lowestHz, 2.0f * lowestHz); // 0 .. 9.6 px
    EXPECT_EQ (frequency.hitZone (5.0f), 1);

    level.setBounds (0, 0, levelBarWidthPx, 100);
    // Here 40 px lies within 6 px of both ends, 41.67 and 38.10, and resolves to the low handle.
    // 30 px lies only in the high handle's 14 px cap above 38.10.
    range.setDbRange (-50.0f, -44.0f); // 41.67 and 38.10 px from the top
    EXPECT_EQ (level.hitZone (40.0f), 1);
    EXPECT_EQ (level.hitZone (30.0f), 2);
}

TEST_F (RangeSelectorTest, CursorShowsResizingOverTheHandlesOnly)
{
    const auto freqLow = frequencyPosition (ViewportRange::fullMinFreqHz);
    const auto levelLow = levelPosition (ViewportRange::fullMinDb);

    for (const auto& [selector, mouse, handle, middle, resize] :
         { std::tuple{ &frequency, &frequencyMouse, freqLow, 400.0f, juce::MouseCursor::LeftRightResizeCursor },
           std::tuple{ &level, &levelMouse, levelLow, 200.0f, juce::MouseCursor::UpDownResizeCursor } })
    {
        mouse->move (handle);
        EXPECT_TRUE (selector->getMouseCursor() == resize);
        mouse->move (middle);
        EXPECT_TRUE (selector->getMouseCursor() == juce::MouseCursor::NormalCursor);
        // The cursor is worked out again on every move, so leaving the bar after hovering a handle
        // must return it to normal.
        mouse->move (handle);
        mouse->move (-100.0f);
        EXPECT_TRUE (selector->getMouseCursor() == juce::MouseCursor::NormalCursor);
    }
}

TEST_F (RangeSelectorTest, HandleDragsMoveOneEndFromWhereThePressBegan)
{
    const auto freqLow = frequencyPosition (ViewportRange::fullMinFreqHz);

    // Every drag event is measured from the press: the last one decides.
    frequencyMouse.press (freqLow);
    frequencyMouse.dragTo (300.0f);
    frequencyMouse.dragTo (200.0f);
    EXPECT_NEAR (range.minFreq, frequencyAt (200.0f), 0.01f);
    EXPECT_EQ (range.maxFreq, ViewportRange::fullMaxFreqHz);
    frequencyMouse.release (200.0f);

    const auto freqHigh = frequencyPosition (ViewportRange::fullMaxFreqHz);
    // drag presses, drags and releases in turn, so each handle drag here starts afresh from the
    // range the last one left.
    frequencyMouse.drag (freqHigh, 600.0f);
    EXPECT_NEAR (range.maxFreq, frequencyAt (600.0f), 0.1f);
    EXPECT_NEAR (range.minFreq, frequencyAt (200.0f), 0.01f);

    levelMouse.drag (levelPosition (ViewportRange::fullMinDb), 300.0f);
    EXPECT_NEAR (range.minDB, levelAt (300.0f), 1.0e-3f);
    EXPECT_EQ (range.maxDB, ViewportRange::fullMaxDb);

    levelMouse.drag (levelPosition (ViewportRange::fullMaxDb), 100.0f);
    EXPECT_NEAR (range.maxDB, levelAt (100.0f), 1.0e-3f);
    EXPECT_NEAR (range.minDB, levelAt (300.0f), 1.0e-3f);
}

TEST_F (RangeSelectorTest, HandleDraggedBeyondTheBarSetsTheLimit)
{
    // Targets off the bar clamp through positionToValue, so the range ends sit exactly at the bar
    // limits.
    frequencyMouse.drag (frequencyPosition (ViewportRange::fullMinFreqHz), -120.0f);
    EXPECT_EQ (range.minFreq, lowestHz);
    frequencyMouse.drag (frequencyPosition (ViewportRange::fullMaxFreqHz), 950.0f);
    EXPECT_EQ (range.maxFreq, highestHz);

    levelMouse.drag (levelPosition (ViewportRange::fullMinDb), 700.0f);
    EXPECT_EQ (range.minDB, lowestDb);
    levelMouse.drag (levelPosition (ViewportRange::fullMaxDb), -40.0f);
    EXPECT_EQ (range.maxDB, highestDb);
}

// The selector hands the raw value over; the range keeps an octave (and 6 dB) between its ends.
TEST_F (RangeSelectorTest, LowHandleDraggedPastTheHighOneLeavesOrderingToTheRange)
{
    // At 795 px the low handle reads about 23 kHz. The range keeps an octave below the 24 kHz top,
    // so the low end stops at 12 kHz.
    frequencyMouse.drag (frequencyPosition (ViewportRange::fullMinFreqHz), 795.0f);
    EXPECT_EQ (range.minFreq, 12000.0f);
    EXPECT_EQ (range.maxFreq, highestHz);

    range.setFreqRange (100.0f, 1000.0f);
    // Raising the low end to 700 Hz leaves less than an octave, so the range lifts the high end to
    // 1400 Hz instead of rejecting the move.
    frequencyMouse.drag (frequencyPosition (100.0f), frequencyPosition (700.0f));
    EXPECT_NEAR (range.minFreq, 700.0f, 0.01f);
    EXPECT_NEAR (range.maxFreq, 1400.0f, 0.02f);

    levelMouse.drag (levelPosition (ViewportRange::fullMinDb), levelPosition (8.0f));
    EXPECT_NEAR (range.minDB, 8.0f, 1.0e-3f);
    EXPECT_NEAR (range.maxDB, 14.0f, 1.0e-3f);
}

TEST_F (RangeSelectorTest, SpanDragKeepsTheRatioOnTheFrequencyBar)
{
    range.setFreqRange (100.0f, 1000.0f);
    const auto middle = (frequencyPosition (100.0f) + frequencyPosition (1000.0f)) / 2.0f;

    frequencyMouse.press (middle);
    // On a logarithmic bar, moving both ends by the same 80 px keeps their ratio, here 10.
    frequencyMouse.dragTo (middle + 80.0f);
    EXPECT_NEAR (range.minFreq, frequencyAt (frequencyPosition (100.0f) + 80.0f), 0.01f);
    EXPECT_NEAR (range.maxFreq / range.minFreq, 10.0f, 1.0e-3f);

    // Against the left end the span stops at the limit with the same ratio.
    frequencyMouse.dragTo (middle - 400.0f);
    // The high end follows the limit's ratio: 17 × 10 = 170 Hz, and on the right end 24000 / 10 =
    // 2400 Hz.
    EXPECT_EQ (range.minFreq, lowestHz);
    EXPECT_NEAR (range.maxFreq, 170.0f, 1.0e-3f);

    frequencyMouse.dragTo (middle + 1000.0f);
    EXPECT_EQ (range.maxFreq, highestHz);
    EXPECT_NEAR (range.minFreq, 2400.0f, 1.0e-3f);
    frequencyMouse.release (middle + 1000.0f);

    // The full default view against the left end.
    range.setFreqRange (ViewportRange::fullMinFreqHz, ViewportRange::fullMaxFreqHz);
    // The full view's low end sits only about 17 px from the bar's start, so a 100 px move left
    // pins it at the limit with the full view's ratio intact.
    frequencyMouse.drag (400.0f, 300.0f);
    EXPECT_EQ (range.minFreq, lowestHz);
    EXPECT_NEAR (range.maxFreq / range.minFreq, ViewportRange::fullMaxFreqHz / ViewportRange::fullMinFreqHz, 1.0e-3f);
}

TEST_F (RangeSelectorTest, SpanDragKeepsTheWidthOnTheLevelBar)
{
    levelMouse.press (200.0f);
    levelMouse.dragTo (219.0f);
    EXPECT_NEAR (range.maxDB - range.minDB, 112.0f, 1.0e-3f);
    // The shift uses the bar's own scale, 168 dB over 534 px, so 19 px moves both ends down by
    // about 5.98 dB.
    EXPECT_NEAR (range.maxDB, ViewportRange::fullMaxDb - 19.0f / (float) levelBarHeightPx * 168.0f, 1.0e-3f);

    // Upward against the top the span stops at +20 dB with its width unchanged.
    levelMouse.dragTo (100.0f);
    EXPECT_EQ (range.maxDB, highestDb);
    EXPECT_NEAR (range.minDB, -92.0f, 1.0e-3f);

    levelMouse.dragTo (520.0f);
    EXPECT_EQ (range.minDB, lowestDb);
    EXPECT_NEAR (range.maxDB, -36.0f, 1.0e-3f);
    levelMouse.release (520.0f);
}

TEST_F (RangeSelectorTest, PressOutsideThePillChangesNothing)
{
    range.setFreqRange (1000.0f, 4000.0f);
    range.setDbRange (-60.0f, -30.0f);

    CountingRangeListener listener;
    range.addListener (&listener);

    // The pill covers about 449 to 602 px across and 159 to 254 px down. Every press here lies
    // outside it and its caps.
    frequencyMouse.drag (50.0f, 500.0f);
    frequencyMouse.drag (790.0f, 500.0f);
    levelMouse.drag (10.0f, 300.0f);
    levelMouse.drag (520.0f, 300.0f);

    // No notification at all, not merely an unchanged range.
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (range.minFreq, 1000.0f);
    EXPECT_EQ (range.maxFreq, 4000.0f);
    EXPECT_EQ (range.minDB, -60.0f);
    EXPECT_EQ (range.maxDB, -30.0f);
    range.removeListener (&listener);
}

TEST_F (RangeSelectorTest, ReleaseEndsTheDrag)
{
    frequencyMouse.drag (frequencyPosition (ViewportRange::fullMinFreqHz), 200.0f);
    const auto lowAfterRelease = range.minFreq;

    // Without a new press the drag is ignored, so this event leaves the low end where the release
    // left it.
    frequencyMouse.dragTo (400.0f);
    EXPECT_EQ (range.minFreq, lowAfterRelease);
}

TEST_F (RangeSelectorTest, DoubleClickAnywhereRestoresTheFullView)
{
    range.setFreqRange (1000.0f, 4000.0f);
    range.setDbRange (-60.0f, -30.0f);

    // Only the second press of a double-click whose first went to something above the bar, such
    // as a bubble that the first right-click deleted: nothing changes.
    frequencyMouse.secondPressOfADoubleClick (50.0f);
    EXPECT_EQ (range.minFreq, 1000.0f);

    frequencyMouse.doubleClick (50.0f); // outside the pill
    EXPECT_EQ (range.minFreq, ViewportRange::fullMinFreqHz);
    EXPECT_EQ (range.maxFreq, ViewportRange::fullMaxFreqHz);
    // The reset applies only to this bar's axis: the level range stays as it was.
    EXPECT_EQ (range.minDB, -60.0f);

    levelMouse.doubleClick (levelPosition (-45.0f)); // on the span
    EXPECT_EQ (range.minDB, ViewportRange::fullMinDb);
    EXPECT_EQ (range.maxDB, ViewportRange::fullMaxDb);
}

TEST_F (RangeSelectorTest, JoinsTheRangeAndTheThemeForItsLifetime)
{
    const auto themeListenersBefore = Theme::state().listeners.size();

    {
        RangeSelector third (0, range, lowestHz, highestHz, true);
        // Each fixture selector already joined the range, so a third makes three, and its
        // destructor must remove it again.
        EXPECT_EQ (range.listeners.size(), 3);
        EXPECT_EQ (Theme::state().listeners.size(), themeListenersBefore + 1);
    }

    EXPECT_EQ (range.listeners.size(), 2);
    EXPECT_EQ (Theme::state().listeners.size(), themeListenersBefore);
}
