#pragma once

#include <juce_graphics/juce_graphics.h>

// JUCE's blend of premultiplied ARGB pixels (juce::PixelARGB::blend), over a row at a time: four
// pixels at once with SSE2 where the processor has it, one at a time through JUCE elsewhere.
// Each pixel gets the target's channels scaled by 256 less the source's alpha, shifted down by 8
// and added to the source's, at most 255; in 16-bit lanes every product and sum fits, so the
// values are the very ones JUCE's blend gives. Any thread.
namespace PixelBlending
{
// Each source pixel blended onto the target pixel beneath it.
void blendRow (juce::PixelARGB* target, const juce::PixelARGB* source, int width) noexcept;
// One colour blended onto every target pixel of the row.
void blendColour (juce::PixelARGB* target, juce::PixelARGB colour, int width) noexcept;
} // namespace PixelBlending
