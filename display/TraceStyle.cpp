/*
 * Builds trace and bar colour sets from a colour, dims a set, or recolours a template while
 * keeping its alphas and fill flag.
 */
#include "display/TraceStyle.h"

TraceStyle TraceStyle::fromColour (juce::Colour c)
{
    return { c.withAlpha (0.45f), c.withAlpha (0.14f), c.withAlpha (0.02f), false };
}

TraceStyle TraceStyle::dimmed (const TraceStyle& style)
{
    constexpr auto factor = 2.0f / 3.0f;
    // Multiplies rather than sets, so a line alpha of 0.45 becomes 0.3.
    return { style.stroke.withMultipliedAlpha (factor),
             style.fill.withMultipliedAlpha (factor),
             style.fillFaint.withMultipliedAlpha (factor),
             style.filled };
}

TraceStyle TraceStyle::retinted (const TraceStyle& templateStyle, juce::Colour c)
{
    return { c.withAlpha (templateStyle.stroke.getAlpha()),
             c.withAlpha (templateStyle.fill.getAlpha()),
             c.withAlpha (templateStyle.fillFaint.getAlpha()),
             templateStyle.filled };
}

namespace TraceStyles
{
// The three share one colour, so only their alphas and flags reach a retinted set.
const TraceStyle smoothedTraceStyle{ juce::Colour (0xb300c9db), juce::Colour (0x0000c9db), juce::Colour (0x0000c9db), false };
const TraceStyle peakTraceStyle{ juce::Colour (0x3300c9db), juce::Colour (0x0000c9db), juce::Colour (0x0000c9db), false };
const TraceStyle bandBarStyle{ juce::Colour (0x2200c9db), juce::Colour (0x2200c9db), juce::Colour (0x0500c9db), true };
} // namespace TraceStyles
