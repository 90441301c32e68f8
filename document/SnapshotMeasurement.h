#pragma once

#include <juce_graphics/juce_graphics.h>

// A meter frozen into a snapshot, held by value. Message thread only.
struct SnapshotMeasurement
{
    float freq = 1000.0f; // Hz
    float level = 0.0f;   // dB read at capture
    float drMin = 0.0f;   // dB
    float drMax = 0.0f;   // dB
    juce::String note;
    juce::Colour colour{ 0xff00c9db };
    bool visible = true;
};
