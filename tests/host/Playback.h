#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plays whole signals through a hosted instance, block by block, as a host's audio callback
// would, and compares what comes out.
//
// Threads: whichever thread drives the instance's audio; prepareToPlay must have run.
namespace Playback
{
// Feeds the input through processBlock in consecutive blocks of blockSize samples (the last one
// shorter) and returns the output. The instance's bus layout decides how many channels go in.
// afterBlock, when given, is called after each block with the number of samples played so far.
juce::AudioBuffer<float> playThrough (juce::AudioPluginInstance& instance,
                                      const juce::AudioBuffer<float>& input,
                                      int blockSize,
                                      const std::function<void (int playedSamples)>& afterBlock = {});

// Empty when both buffers have the same shape and the same bits in every sample; otherwise
// where they first differ.
juce::String describeDifference (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual);
} // namespace Playback
