#pragma once

#include <juce_core/juce_core.h>

// A change drawn against one band: the near edge moved by delta, the far edge the opposite way.
// Only a stored state creates modifications. Message thread only.
struct BandModification
{
    juce::Uuid id;
    juce::Uuid bandId;        // the AnnotationBand it belongs to
    float delta = 0.0f;       // in the band's unit, dB or Hz
    bool nearIsValue1 = true; // false: value2 is the near edge
    juce::String nearText;
    juce::String farText;
};
