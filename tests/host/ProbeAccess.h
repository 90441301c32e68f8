#pragma once

#include "plugin/IAnalyzerProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Reaches the analyzer probe of a hosted instance through the VST3 interfaces only.
//
// Threads: message thread.
namespace ProbeAccess
{
struct Release
{
    void operator() (IAnalyzerProbe* probe) const noexcept { probe->release(); }
};

// Holds one reference; drop it before the instance is destroyed.
using Handle = std::unique_ptr<IAnalyzerProbe, Release>;

// The probe that the instance's IComponent answers, or null when the instance is not a VST3
// or does not know the probe.
Handle find (juce::AudioPluginInstance& instance);
} // namespace ProbeAccess
