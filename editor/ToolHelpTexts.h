#pragma once

#include <juce_core/juce_core.h>

// The help tips of the analyzer toolbars' tools. Four texts name the current choice of their
// control and are built when asked for, from the row given (clamped to its table).
//
// Any thread: plain text.
namespace ToolHelpTexts
{
// The text of a tool whose tip does not change, by the name it is tracked under ("FFT",
// "Stroke points", "Appearance" ...); empty for any other name.
juce::String fixedText (const juce::String& name);

juce::String bandResolution (int row);   // "Band resolution", with the row's label
juce::String drWindow (int row);         // "DR window"
juce::String spectralTilt (int row);     // "Spectral tilt"
juce::String snapshotOpacity (int step); // "Snapshot opacity", with the step's long text
} // namespace ToolHelpTexts
