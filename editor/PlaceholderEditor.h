#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A plain editor of the plug-in's size, shown until the full editor window replaces it.
class PlaceholderEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlaceholderEditor (juce::AudioProcessor& owner);

    void paint (juce::Graphics& g) override;
};
