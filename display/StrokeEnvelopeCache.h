#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The live envelope curves of one stroke, in dB with one value per display point, smoothed
// toward the display's band read-out at every tick of the annotation layer. Message thread only.
struct StrokeEnvelopeCache
{
    juce::Uuid strokeId;
    std::vector<float> upper;     // upper DR envelope
    std::vector<float> lower;     // lower DR envelope
    std::vector<float> levelEdge; // the stroke moved by how far the band stands above its cap
};
