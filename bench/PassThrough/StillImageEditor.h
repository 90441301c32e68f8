#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The least a 30 frames a second software display can cost: an editor of Quelvisto's sizes that
// draws one still image where Quelvisto's plot lies, and repaints that image 30 times a second
// from a timer, as Quelvisto's display timer asks for its plot. The image is drawn once per size;
// a repaint only blits it. The host's CPU bench measures Quelvisto's editor against it.
//
// Threads: message thread only.
class StillImageEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit StillImageEditor (juce::AudioProcessor& owner);
    ~StillImageEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    juce::Rectangle<int> plotBounds;
    juce::Image plotImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StillImageEditor)
};
