#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Steinberg::Vst
{
class IComponent;
}

// Loads a VST3 bundle the way a JUCE host does: the format's scan describes the bundle's
// audio-effect classes, and an instance is created from one of those descriptions.
//
// Threads: message thread only (JUCE's VST3 hosting asserts it for scanning and creation).
class PluginHost
{
public:
    // The descriptions the format reports for the bundle; empty when it holds no effect.
    juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

    // A new instance of the first class the bundle describes, or nullptr with the reason in error.
    std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::File& bundle,
                                                            double sampleRateHz,
                                                            int blockSize,
                                                            juce::String& error);

    // The instance's VST3 component as JUCE's hosting layer holds it; null for other formats.
    // It stays the instance's: the caller adds no reference and keeps it no longer.
    static Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance);

private:
    juce::VST3PluginFormat format;
};
