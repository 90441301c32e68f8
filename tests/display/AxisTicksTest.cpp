/*
 * Checks the axis tick lists and how they are labelled and weighted: the frequency ticks in
 * ascending order with their text, and one level tick per decibel with its text and weight.
 */
#include "display/AxisTicks.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (AxisTicks, FrequencyTicksAscendWithTheirLabelsAndWeights)
{
    const auto ticks = AxisTicks::frequencyTicks();
    // Sixty-nine frequency ticks, first labelled 20 and last 20k.
    ASSERT_EQ (ticks.size(), 69u);
    EXPECT_TRUE (std::is_sorted (ticks.begin(), ticks.end(), [] (const auto& a, const auto& b) { return a.value < b.value; }));
    EXPECT_EQ (ticks.front().text, "20");
    EXPECT_EQ (ticks.back().text, "20k");

    // The labels round and shorten differently by size: 3150 Hz reads 3.2k while 12500 Hz keeps
    // its half as 12.5k, and 1000 Hz loses its zeros as 1k.
    for (const auto& [hz, label] : { std::pair{ 31.5f, "31.5" },
                                     std::pair{ 63.0f, "63" },
                                     std::pair{ 100.0f, "100" },
                                     std::pair{ 315.0f, "315" },
                                     std::pair{ 1000.0f, "1k" },
                                     std::pair{ 2200.0f, "2.2k" },
                                     std::pair{ 3150.0f, "3.2k" },
                                     std::pair{ 12500.0f, "12.5k" },
                                     std::pair{ 16000.0f, "16k" } })
        EXPECT_EQ (AxisTicks::frequencyLabel (hz), label) << hz;

    for (const auto& tick : ticks)
    {
        // Only the three decades 100, 1k and 10k get the heavier weight; every other frequency
        // tick gets 0.4.
        const auto decade = juce::exactlyEqual (tick.value, 100.0f) || juce::exactlyEqual (tick.value, 1000.0f)
                            || juce::exactlyEqual (tick.value, 10000.0f);
        EXPECT_EQ (tick.weight, decade ? 0.55f : 0.4f) << tick.value;
    }
}

TEST (AxisTicks, LevelTicksEveryDecibelWithTheirLabelsAndWeights)
{
    const auto ticks = AxisTicks::levelTicks();
    // From -120 to +20 in 1 dB steps gives 20 - (-120) + 1 = 141 ticks.
    ASSERT_EQ (ticks.size(), 141u);
    EXPECT_EQ (ticks.front().value, -120.0f);
    EXPECT_EQ (ticks.back().value, 20.0f);

    struct Row
    {
        int db;
        const char* text;
        float weight;
    };

    // Positive levels carry a plus sign, and the weights differ by level: for example -6 and +6
    // get 0.45, -5 gets 0.35 and 0 gets 0.55.
    for (const auto& row : { Row{ -120, "-120", 0.5f },
                             Row{ -12, "-12", 0.5f },
                             Row{ -6, "-6", 0.45f },
                             Row{ -5, "-5", 0.35f },
                             Row{ 0, "0", 0.55f },
                             Row{ 6, "+6", 0.45f },
                             Row{ 12, "+12", 0.5f },
                             Row{ 20, "+20", 0.35f } })
    {
        // The list starts at -120 dB, so a level's index is its dB plus 120: -120 sits at 0 and
        // +20 at 140.
        const auto& tick = ticks[(size_t) (row.db + 120)];
        EXPECT_EQ (tick.value, (float) row.db);
        EXPECT_EQ (tick.text, row.text) << row.db;
        EXPECT_EQ (tick.weight, row.weight) << row.db;
    }
}
