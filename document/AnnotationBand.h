#pragma once

#include <juce_graphics/juce_graphics.h>

// A band between two levels ("volume") or two frequencies. Only a stored state creates bands.
// Message thread only.
struct AnnotationBand
{
    juce::Uuid id;         // BandModification::bandId refers to it
    bool isVolume = false; // true: the values are dB; false: Hz
    float value1 = 100.0f;
    float value2 = 200.0f;
    juce::String note;
    double timeline = -1.0; // seconds; below 0: no host position
    juce::Colour colour{ 0xff00c9db };
};
