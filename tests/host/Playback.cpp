/*
 * Runs a whole signal through a hosted instance in consecutive blocks and compares two buffers bit
 * for bit. playThrough reuses one working buffer. Each pass copies the next slice of the input in,
 * calls processBlock with an emptied MIDI buffer, and copies the same channels back into an output
 * shaped like the input. describeDifference then checks that output against the expected signal.
 */
#include "Playback.h"

#include <cstring>

namespace Playback
{
juce::AudioBuffer<float> playThrough (juce::AudioPluginInstance& instance,
                                      const juce::AudioBuffer<float>& input,
                                      int blockSize,
                                      const std::function<void (int playedSamples)>& afterBlock)
{
    const auto channelCount = input.getNumChannels();
    const auto sampleCount = input.getNumSamples();
    // Bus channels beyond the input's stay zeroed and are never read back: a mono input through a
    // stereo instance fills only channel 0 of a 2-channel block.
    const auto bufferChannels = juce::jmax (channelCount,
                                            instance.getTotalNumInputChannels(),
                                            instance.getTotalNumOutputChannels());

    juce::AudioBuffer<float> output (channelCount, sampleCount);
    // At least one sample, so the buffer can be allocated even for a non-positive block size.
    juce::AudioBuffer<float> block (bufferChannels, juce::jmax (1, blockSize));
    juce::MidiBuffer midi;

    for (int start = 0; start < sampleCount; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, sampleCount - start);
        // Keeps the allocation when shrinking: 1000 samples in 512-sample blocks play as 512 then
        // 488 without reallocating.
        block.setSize (bufferChannels, length, false, false, true);
        block.clear();

        for (int channel = 0; channel < channelCount; ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        midi.clear();
        instance.processBlock (block, midi);

        for (int channel = 0; channel < channelCount; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);

        if (afterBlock)
            afterBlock (start + length);
    }

    return output;
}

juce::String describeDifference (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    if (expected.getNumChannels() != actual.getNumChannels() || expected.getNumSamples() != actual.getNumSamples())
        return "shape " + juce::String (actual.getNumChannels()) + "x" + juce::String (actual.getNumSamples())
               + " instead of " + juce::String (expected.getNumChannels()) + "x" + juce::String (expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
    {
        const auto* want = expected.getReadPointer (channel);
        const auto* got = actual.getReadPointer (channel);

        // memcmp compares bits rather than float values, so -0.0 against 0.0 counts as a
        // difference while identical NaNs match.
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (std::memcmp (want + i, got + i, sizeof (float)) != 0)
                return "channel " + juce::String (channel) + " sample " + juce::String (i) + ": "
                       + juce::String (got[i], 9) + " instead of " + juce::String (want[i], 9);
    }

    return {};
}
} // namespace Playback
