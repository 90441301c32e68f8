#pragma once

#include "plugin/IAnalyzerProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class SpectrumAnalyzer;

// The plug-in's answer to IAnalyzerProbe, handed to the VST3 wrapper as the processor's client
// extensions so that the wrapper's IComponent answers the probe's ID. Owned by the processor,
// which it must not outlive; it reads the analyzers and never writes them. While a host holds a
// reference to it, it is a reader of both analyzers, so they analyse what the host plays.
//
// Threads: queryIAudioProcessor(), queryInterface(), addRef(), release() and getFrameCount() on
// any thread; getPeak() on the message thread only. Nothing here runs on the audio thread.
class AnalyzerProbe final : public IAnalyzerProbe,
                            public juce::VST3ClientExtensions
{
public:
    AnalyzerProbe (const juce::AudioProcessor& owner, SpectrumAnalyzer& mainAnalyzer, SpectrumAnalyzer& rightAnalyzer);

    int32_t queryIAudioProcessor (const Steinberg::TUID queriedId, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedId, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::int64 PLUGIN_API getFrameCount (Steinberg::int32 analyzerIndex) override;
    Steinberg::tresult PLUGIN_API getPeak (Steinberg::int32 analyzerIndex, double* frequencyHz, double* levelDb) override;

private:
    // Where the peak of the frame last taken lies. A host asks more often than frames come (the
    // display's rate against about twelve frames a second), so a frame is searched once.
    struct FramePeak
    {
        juce::int64 frameCount = 0; // the analyzer's count when the frame was taken; 0 for none
        double bin = 0.0;           // between bins, where the parabola through the peak puts it
        double levelDb = 0.0;
        int fftSize = 0;
    };

    SpectrumAnalyzer* analyzerAt (Steinberg::int32 analyzerIndex) const noexcept;
    static FramePeak findPeak (SpectrumAnalyzer& analyzer, juce::int64 frameCount) noexcept;

    const juce::AudioProcessor& owner;
    SpectrumAnalyzer& mainAnalyzer;
    SpectrumAnalyzer& rightAnalyzer;
    std::atomic<Steinberg::uint32> hostReferences{ 0 };
    std::array<FramePeak, 2> lastPeaks; // message thread only, by analyzer index

    JUCE_DECLARE_NON_COPYABLE (AnalyzerProbe)
};
