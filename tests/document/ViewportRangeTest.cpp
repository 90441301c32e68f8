/*
 * Tests ViewportRange's starting bounds, how setFreqRange and setDbRange pull requested ends into
 * their limits and a minimum span, and when listeners hear of a change. Also checks
 * SpectrumDisplayMode's defaults and the order it notifies in. One CountingListener type serves
 * both listener interfaces. It appends its id to a shared vector, so call order and repeats can be
 * compared as one list.
 */
#include "document/SpectrumDisplayMode.h"
#include "document/ViewportRange.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
// Derives from both listener interfaces, so one object can register with either a ViewportRange or
// a SpectrumDisplayMode. Each callback appends ident to the referenced vector, which must outlive
// the listener.
struct CountingListener : ViewportRange::Listener, SpectrumDisplayMode::Listener
{
    CountingListener (std::vector<int>& log, int id)
        : calls (log)
        , ident (id)
    {}
    void viewportRangeChanged() override { calls.push_back (ident); }
    void displayModeChanged() override { calls.push_back (ident); }

    std::vector<int>& calls;
    int ident;
};

struct RangeCase
{
    float lo, hi;
    float expectedLo, expectedHi;
};

// Each case sets a fresh range's ends through set and expects them clamped to the expected ends,
// as the two members read them.
template <std::size_t n>
void expectClamps (const RangeCase (&cases)[n], void (ViewportRange::*set) (float, float), float ViewportRange::*lo, float ViewportRange::*hi)
{
    for (const auto& c : cases)
    {
        // A fresh range for every case, so no case starts from the previous one's result.
        ViewportRange range;
        (range.*set) (c.lo, c.hi);
        EXPECT_FLOAT_EQ (range.*lo, c.expectedLo) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ (range.*hi, c.expectedHi) << c.lo << ".." << c.hi;
    }
}
} // namespace

TEST (ViewportRange, StartsAtTheFullView)
{
    ViewportRange range;
    EXPECT_FLOAT_EQ (range.minFreq, 19.9f);
    EXPECT_FLOAT_EQ (range.maxFreq, 20100.0f);
    EXPECT_FLOAT_EQ (range.minDB, -102.0f);
    EXPECT_FLOAT_EQ (range.maxDB, 10.0f);
}

TEST (ViewportRange, FrequencyClamps)
{
    // Ends are pulled into 17..24000 Hz, and a span narrower than 2:1 is widened. It widens upward
    // from lo (1000..1500 gives 1000..2000) or, when that would pass 24000, downward from the
    // ceiling (24000 / 2 = 12000). Reversed ends, 20000..100, land where 15000..20000 does.
    const RangeCase cases[] = {
        { 10, 30000, 17, 24000 },
        { 1000, 1500, 1000, 2000 },
        { 15000, 20000, 12000, 24000 },
        { 20000, 100, 12000, 24000 },
        { 100, 5000, 100, 5000 },
    };

    expectClamps (cases, &ViewportRange::setFreqRange, &ViewportRange::minFreq, &ViewportRange::maxFreq);
}

TEST (ViewportRange, LevelClamps)
{
    // Ends are pulled into -148..20 dB with a minimum span of 6 dB: -20..-18 becomes -20..-14.
    // Near the ceiling the span grows downward instead: 18..19 becomes 14..20.
    const RangeCase cases[] = {
        { -200, 50, -148, 20 },
        { -20, -18, -20, -14 },
        { 18, 19, 14, 20 },
        { -60, 0, -60, 0 },
    };

    expectClamps (cases, &ViewportRange::setDbRange, &ViewportRange::minDB, &ViewportRange::maxDB);
}

TEST (ViewportRange, TellsListenersOncePerChangeInRegistrationOrder)
{
    ViewportRange range;
    std::vector<int> calls;
    CountingListener first (calls, 1), second (calls, 2);
    range.addListener (&first);
    range.addListener (&second);
    // first is added twice, yet each change below logs id 1 only once.
    range.addListener (&first);

    // Setting the bounds a fresh range already holds is no change, so nothing is logged.
    range.setFreqRange (19.9f, 20100.0f);
    range.setDbRange (-102.0f, 10.0f);
    EXPECT_TRUE (calls.empty());

    range.setDbRange (-1.0f, 10.0f);
    EXPECT_EQ (calls, (std::vector<int>{ 1, 2 }));

    // Within 1e-6 dB of the stored bound is no change; a little more is. Near -1 dB a float tells
    // these apart (near -102 dB its steps are 7.6e-6 dB wide).
    const auto withinTolerance = -1.0f + 5.0e-7f;
    const auto beyondTolerance = -1.0f + 2.0e-6f;
    ASSERT_NE (withinTolerance, -1.0f);
    range.setDbRange (withinTolerance, 10.0f);
    EXPECT_EQ (range.minDB, -1.0f);
    EXPECT_EQ (calls, (std::vector<int>{ 1, 2 }));
    range.setDbRange (beyondTolerance, 10.0f);
    EXPECT_EQ (range.minDB, beyondTolerance);
    EXPECT_EQ (calls, (std::vector<int>{ 1, 2, 1, 2 }));

    // Once first is removed, only second (id 2) hears the next change.
    range.removeListener (&first);
    range.setFreqRange (100.0f, 1000.0f);
    EXPECT_EQ (calls, (std::vector<int>{ 1, 2, 1, 2, 2 }));
}

TEST (SpectrumDisplayMode, StartsWith31BandsShownAndNoTrace)
{
    SpectrumDisplayMode mode;
    EXPECT_EQ (mode.bandCount, 31);
    EXPECT_TRUE (mode.bandsVisible);
    EXPECT_FALSE (mode.fftVisible);

    std::vector<int> calls;
    CountingListener a (calls, 1), b (calls, 2);
    mode.addListener (&a);
    mode.addListener (&b);
    // Listeners are called in the order they were added.
    mode.notifyListeners();
    EXPECT_EQ (calls, (std::vector<int>{ 1, 2 }));
}
