#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of one trace or bar set: the line, the top and bottom of the fill gradient, and
// whether a trace fills the area beneath it (bars always fill). A value; message thread.
struct TraceStyle
{
    static TraceStyle fromColour (juce::Colour c);
    // Each colour's alpha multiplied by 2/3.
    static TraceStyle dimmed (const TraceStyle& style);
    // Each colour becomes c at the alpha of the template's colour.
    static TraceStyle retinted (const TraceStyle& templateStyle, juce::Colour c);

    juce::Colour stroke;
    juce::Colour fill;
    juce::Colour fillFaint;
    bool filled = false;
};

// Templates whose colour (item palette entry 1) only carries their alphas and flag.
namespace TraceStyles
{
extern const TraceStyle smoothedTraceStyle;
extern const TraceStyle peakTraceStyle;
extern const TraceStyle bandBarStyle;
} // namespace TraceStyles
