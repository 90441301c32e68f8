#pragma once

#include <juce_graphics/juce_graphics.h>

// A Level and DR meter placed at one frequency. A plain record: views change its fields and then
// tell the model's listeners. Message thread only.
struct FrequencyMeasurement
{
    juce::Uuid id;        // a new random identity; a load replaces it
    float freq = 1000.0f; // Hz
    juce::String note;
    juce::Colour colour{ 0xff00c9db }; // new meters take AnnotationModel::nextColour()
    double timeline = -1.0;            // host position in seconds when placed; below 0: none
    bool visible = true;
    bool labelVisible = true; // only a stored state sets it false
};
