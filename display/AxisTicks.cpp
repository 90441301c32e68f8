/*
 * Builds the tick lists for the two axis bars, where each tick pairs a value with its label and a
 * weight. Frequency ticks take the fixed frequencyTickValues in order. Level ticks run over each
 * whole decibel from lowestLevelTickDb to highestLevelTickDb. Weights come from the decade and
 * decibel rules below.
 */
#include "display/AxisTicks.h"

#include <cmath>

namespace
{
// The 0.01 tolerance prints 20.0 as "20" and 12.5 as "12.5".
constexpr float wholeNumberTolerance = 0.01f;
constexpr float decadeToleranceHz = 0.1f;

constexpr float decadeWeight = 0.55f;
constexpr float frequencyWeight = 0.4f;

constexpr float zeroDbWeight = 0.55f;
constexpr float twelveDbWeight = 0.5f;
constexpr float sixDbWeight = 0.45f;
constexpr float levelWeight = 0.35f;

bool isWhole (float value) { return std::abs (value - std::round (value)) < wholeNumberTolerance; }

juce::String wholeOrOneDecimal (float value)
{
    // For example, 31.5 is not whole and gives "31.5", while 2.0 gives "2".
    return isWhole (value) ? juce::String ((int) value) : juce::String (value, 1);
}

float frequencyWeightOf (float frequencyHz)
{
    for (const auto decadeHz : { 100.0f, 1000.0f, 10000.0f })
        if (std::abs (frequencyHz - decadeHz) <= decadeToleranceHz)
            return decadeWeight;

    return frequencyWeight;
}

float levelWeightOf (int levelDb)
{
    if (levelDb == 0)
        return zeroDbWeight;

    // The 12 test comes before the 6 test, so -24 dB gets the twelve weight. Zero is caught first,
    // since 0 % 12 is also 0.
    if (levelDb % 12 == 0)
        return twelveDbWeight;

    if (levelDb % 6 == 0)
        return sixDbWeight;

    return levelWeight;
}
} // namespace

namespace AxisTicks
{
juce::String frequencyLabel (float frequencyHz)
{
    // For example, 12500 Hz becomes 12.5 and then "12.5k".
    if (frequencyHz >= 1000.0f)
        return wholeOrOneDecimal (frequencyHz / 1000.0f) + "k";

    if (frequencyHz >= 100.0f)
        return juce::String ((int) frequencyHz);

    return wholeOrOneDecimal (frequencyHz);
}

std::vector<RangeSelector::Tick> frequencyTicks()
{
    std::vector<RangeSelector::Tick> ticks;
    ticks.reserve (frequencyTickValues.size());

    for (const auto frequencyHz : frequencyTickValues)
        ticks.push_back ({ frequencyHz, frequencyLabel (frequencyHz), frequencyWeightOf (frequencyHz) });

    return ticks;
}

juce::String levelLabel (int levelDb)
{
    return (levelDb > 0 ? "+" : "") + juce::String (levelDb);
}

std::vector<RangeSelector::Tick> levelTicks()
{
    std::vector<RangeSelector::Tick> ticks;
    // From -120 to +20 inclusive, this reserves 141 ticks.
    ticks.reserve ((size_t) (highestLevelTickDb - lowestLevelTickDb + 1));

    for (auto levelDb = lowestLevelTickDb; levelDb <= highestLevelTickDb; ++levelDb)
        ticks.push_back ({ (float) levelDb, levelLabel (levelDb), levelWeightOf (levelDb) });

    return ticks;
}
} // namespace AxisTicks
