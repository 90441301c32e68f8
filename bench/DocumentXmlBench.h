#pragma once

#include <array>

// The kinds of document item whose write and read DocumentXmlBench.cpp times at 1,000, 10,000 and
// 100,000 items (BM_Write<kind>/<n>, BM_Read<kind>/<n>), for main() to set their costs per item
// against each other.
namespace DocumentXmlBench
{
inline constexpr std::array<const char*, 7> kindNames{
    "Measurements",
    "Bands",
    "BandsSharingOneHash",   // each with its modification: matching them is what the ids cost
    "Modifications",         // of as many bands
    "StrokePoints",          // drawn points at the one-to-one point scale, in strokes of 1,250
    "StrokePointsAtScale16", // the same, each displayed sixteen times over
    "SnapshotMeasurements",  // the meters of one snapshot
};
} // namespace DocumentXmlBench
