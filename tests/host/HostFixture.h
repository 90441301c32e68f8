#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

// The bundle this build made, loaded as a host loads it, and a fresh instance for every test.
// The test bodies run on the message thread (the test main's), as JUCE's VST3 hosting requires.
class HostFixture : public ::testing::Test
{
protected:
    static constexpr double sampleRateHz = 48000.0;
    static constexpr int defaultBlockSize = 512;

    static juce::File builtBundle()
    {
        return juce::File (QUELVISTO_BUNDLE_LIBRARY_DIR).getParentDirectory().getParentDirectory();
    }

    void SetUp() override
    {
        juce::String error;
        instance = host.instantiate (builtBundle(), sampleRateHz, defaultBlockSize, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();

        instance.reset();
    }

    // Both main buses in one channel set, then prepareToPlay with the block size announced.
    bool prepare (const juce::AudioChannelSet& channels, int announcedBlockSize)
    {
        instance->releaseResources();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);

        if (! instance->setBusesLayout (layout))
            return false;

        instance->prepareToPlay (sampleRateHz, announcedBlockSize);
        return true;
    }

    // The host's parameter whose VST3 ID the wrapper derives from a string parameter ID.
    juce::AudioProcessorParameter* parameterFor (const juce::String& parameterId) const
    {
        const auto vstId = juce::String (juce::VST3ClientExtensions::convertJuceParameterId (parameterId, true));

        for (auto* parameter : instance->getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (withId->getParameterID() == vstId)
                    return parameter;

        return nullptr;
    }

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
