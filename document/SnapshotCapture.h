#pragma once

#include "document/FreehandStroke.h"
#include "document/SnapshotMeasurement.h"
#include "document/SpectrumLimits.h"
#include "engine/SignalSource.h"

#include <vector>

// What the editor gathers for one snapshot; AnnotationModel::addSnapshot moves it into a new
// AnnotationSnapshot. Message thread only.
struct SnapshotCapture
{
    std::vector<float> fftMagnitudes;
    std::vector<float> bandMagnitudes;
    std::vector<float> bandDrMin;
    int bandCount = 0;
    double sampleRate = SpectrumLimits::fallbackSampleRateHz;
    int fftSize = 32768;
    int source = (int) SignalSource::mid;
    double timeline = -1.0; // seconds
    std::vector<SnapshotMeasurement> measurements;
    std::vector<FreehandStroke> strokes;
};
