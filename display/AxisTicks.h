#pragma once

#include "display/RangeSelector.h"

#include <array>
#include <vector>

// The tick labels of the two axis bars, in ascending order as the selectors' label thinning
// expects. The editor builds them once per axis and hands them to the range selectors.
// Message thread only (the labels are juce::Strings).
namespace AxisTicks
{
inline constexpr std::array<float, 69> frequencyTickValues{
    20.0f, 25.0f, 30.0f, 31.5f, 35.0f, 40.0f, 45.0f, 50.0f, 55.0f, 63.0f, 70.0f, 75.0f, 80.0f, 90.0f, 100.0f, 110.0f, 125.0f, 150.0f, 160.0f, 175.0f, 200.0f, 225.0f, 250.0f, 275.0f, 300.0f, 315.0f, 350.0f, 400.0f, 450.0f, 500.0f, 550.0f, 600.0f, 630.0f, 700.0f, 750.0f, 800.0f, 900.0f, 1000.0f, 1100.0f, 1250.0f, 1500.0f, 1600.0f, 1750.0f, 2000.0f, 2200.0f, 2500.0f, 2750.0f, 3000.0f, 3150.0f, 3500.0f, 4000.0f, 4500.0f, 5000.0f, 5500.0f, 6000.0f, 6300.0f, 7000.0f, 7500.0f, 8000.0f, 9000.0f, 10000.0f, 11000.0f, 12500.0f, 14000.0f, 15000.0f, 16000.0f, 17000.0f, 18000.0f, 20000.0f
};

inline constexpr int lowestLevelTickDb = -120;
inline constexpr int highestLevelTickDb = 20;

// "20" .. "31.5" .. "315" .. "1k", "12.5k", "20k"; the decades 100 Hz, 1 kHz and 10 kHz weigh more.
juce::String frequencyLabel (float frequencyHz);
std::vector<RangeSelector::Tick> frequencyTicks();

// One per whole decibel, "+" above 0; 0 dB weighs most, then multiples of 12, then of 6.
juce::String levelLabel (int levelDb);
std::vector<RangeSelector::Tick> levelTicks();
} // namespace AxisTicks
