#pragma once

#include "document/SpectrumLimits.h"
#include "engine/SignalSource.h"

#include <array>
#include <vector>

// The level that the reference sweep traces on the analyzer, per frequency, for each analysed
// source. A value: ReferenceSweep::buildReferenceModel() makes one and its owner moves it in.
// A default-constructed model is empty and reads the analyzer's floor everywhere. Message thread
// only.
struct ReferenceCurveModel
{
    static constexpr float noLevelDb = SpectrumLimits::floorDb;

    // Expected level at frequencyHz, interpolated in amplitude between the neighbouring points
    // (log-frequency spacing); the end levels hold beyond the ends. noLevelDb when the model is
    // empty, the source is silent or unknown, or frequencyHz is not a number.
    float levelAt (SignalSource source, float frequencyHz) const;

    std::vector<float> frequenciesHz;                           // rising, 20 Hz to 20000 Hz
    std::array<std::vector<float>, signalSourceCount> levelsDb; // by SignalSource, one per frequency
    std::array<bool, signalSourceCount> silent{};               // the source carries nothing for this variant
    int order = 0;                                              // FFT order (frame length 2^order) the model was built for
    int variant = 0;                                            // sweep variant the model was built for
    bool hasData = false;
};
