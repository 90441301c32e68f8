#pragma once

#include <array>

// The three tables of analysis choices behind the choice parameters. The processor, the editor
// and the toolbars read them; a row's label is the parameter's choice text.
template <typename ValueType>
struct AnalysisChoice
{
    ValueType value;
    const char* label;
    const char* shortLabel;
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

inline constexpr int defaultBandResolutionRow = 1;
inline constexpr int defaultDrWindowRow = 2;
inline constexpr int defaultTiltRow = 0;
} // namespace AnalysisChoices
