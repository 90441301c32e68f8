#include <juce_audio_processors/juce_audio_processors.h>

#ifndef QUELVISTO_PASS_THROUGH_AS_SHELL
#define QUELVISTO_PASS_THROUGH_AS_SHELL 0
#endif

#ifndef QUELVISTO_PASS_THROUGH_WITH_STILL_DISPLAY
#define QUELVISTO_PASS_THROUGH_WITH_STILL_DISPLAY 0
#endif

#if QUELVISTO_PASS_THROUGH_WITH_STILL_DISPLAY
#include "StillImageEditor.h"
#endif

// The least a JUCE plug-in can be: stereo in, stereo out, audio left as it came, no editor. The
// CPU benchmark measures what Quelvisto adds above an instance of this one. Built a second time as
// a shell declared as Quelvisto is, with a MIDI input that it ignores and one parameter in JUCE's
// parameter tree: that one shows what the framework alone costs such a plug-in (the tree's timer,
// the wrapper's MIDI controller parameters). Built a third time with an editor that repaints one
// still image of Quelvisto's plot 30 times a second: the floor of any display of that rate, which
// the host's CPU bench sets Quelvisto's open editor against.
//
// Threads: processBlock() on the audio thread; everything else on the message thread.
class EmptyPassThroughProcessor final : public juce::AudioProcessor
{
public:
    EmptyPassThroughProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Empty Pass-Through"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return QUELVISTO_PASS_THROUGH_AS_SHELL != 0; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return QUELVISTO_PASS_THROUGH_WITH_STILL_DISPLAY != 0; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet()
               && ! layouts.getMainInputChannelSet().isDisabled();
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

private:
#if QUELVISTO_PASS_THROUGH_AS_SHELL
    juce::AudioProcessorValueTreeState parameters{ *this,
                                                   nullptr,
                                                   "PARAMS",
                                                   { std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "on", 1 }, "On", true) } };
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyPassThroughProcessor)
};

juce::AudioProcessorEditor* EmptyPassThroughProcessor::createEditor()
{
#if QUELVISTO_PASS_THROUGH_WITH_STILL_DISPLAY
    return new StillImageEditor (*this);
#else
    return nullptr;
#endif
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyPassThroughProcessor();
}
