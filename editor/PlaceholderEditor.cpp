/*
 * Fills a fixed 900 by 568 editor with a dark colour and draws the plug-in's name centred in
 * white.
 */
#include "editor/PlaceholderEditor.h"

PlaceholderEditor::PlaceholderEditor (juce::AudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setSize (900, 568);
}

void PlaceholderEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e1111));
    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (18.0f));
    g.drawText ("Quelvisto", getLocalBounds(), juce::Justification::centred);
}
