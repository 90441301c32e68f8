#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

// The three tables of analysis choices behind the choice parameters, and those parameters. The
// processor, the stored state, the editor and the toolbars read them; a row's label is the
// parameter's choice text. Constants only: any thread.
template <typename ValueType>
struct AnalysisChoice
{
    ValueType value;
    const char* label;
    const char* shortLabel;
};

// A choice parameter as the host sees it: its ID and name, how many rows its table has and the
// row it starts at.
struct ChoiceParameter
{
    const char* id;
    const char* name;
    int rowCount;
    int defaultRow;
};

namespace AnalysisChoices
{
inline constexpr std::array<AnalysisChoice<int>, 5> bandResolutionChoices{ {
    { 11, "1/1 Octave (11 bands)", "1/1" },
    { 31, "1/3 Octave (31 bands)", "1/3" },
    { 62, "1/6 Octave (62 bands)", "1/6" },
    { 93, "1/9 Octave (93 bands)", "1/9" },
    { 124, "1/12 Octave (124 bands)", "1/12" },
} };

// Values in seconds.
inline constexpr std::array<AnalysisChoice<float>, 6> drWindowChoices{ {
    { 0.4f, "400 ms - EBU momentary (BS.1770)", ".4" },
    { 1.0f, "1 s", "1" },
    { 3.0f, "3 s - EBU DR gating (default)", "3" },
    { 6.0f, "6 s", "6" },
    { 10.0f, "10 s", "10" },
    { 30.0f, "30 s", "30" },
} };

// Values in dB per octave.
inline constexpr std::array<AnalysisChoice<float>, 3> tiltChoices{ {
    { 0.0f, "Flat (no tilt)", "No Tilt" },
    { 3.0f, "+3.0 dB/octave", "3.0 dB/octave tilt" },
    { 4.5f, "+4.5 dB/octave", "4.5 dB/octave tilt" },
} };

inline constexpr ChoiceParameter bandResolution{ "bandResolution", "Band Resolution", (int) bandResolutionChoices.size(), 1 };
inline constexpr ChoiceParameter drWindow{ "drWindow", "DR Window", (int) drWindowChoices.size(), 2 };
inline constexpr ChoiceParameter tilt{ "tilt", "Spectral Tilt", (int) tiltChoices.size(), 0 };

inline constexpr int defaultBandResolutionRow = bandResolution.defaultRow;
inline constexpr int defaultDrWindowRow = drWindow.defaultRow;
inline constexpr int defaultTiltRow = tilt.defaultRow;

// The row of a table of rowCount rows that a choice parameter's raw value stands for: the nearest,
// within the table. The framework's choice parameter rounds the same way, NaN included.
inline int rowForValue (int rowCount, float rawValue) noexcept
{
    return juce::jlimit (0, rowCount - 1, juce::roundToInt (rawValue));
}

// The band count a row of the band table gives, for any row: the table's bounds hold it.
inline int bandCountForRow (int row) noexcept
{
    return bandResolutionChoices[(std::size_t) juce::jlimit (0, bandResolution.rowCount - 1, row)].value;
}

// The row of the band table whose value is bandCount, or the default row when no row's is: a
// stored band count always names one of the five layouts.
constexpr int bandRowForCount (int bandCount) noexcept
{
    for (std::size_t row = 0; row < bandResolutionChoices.size(); ++row)
        if (bandResolutionChoices[row].value == bandCount)
            return (int) row;

    return defaultBandResolutionRow;
}
} // namespace AnalysisChoices
