#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Generated input signals, the same sample in every channel unless said otherwise.
namespace TestSignals
{
juce::AudioBuffer<float> sine (double frequencyHz, float amplitude, double sampleRateHz, int sampleCount, int channelCount);

// Frequency rising exponentially from startHz to endHz over the buffer; the instantaneous
// frequency at a sample is given by sweepFrequencyAt().
juce::AudioBuffer<float> logSweep (double startHz, double endHz, float amplitude, double sampleRateHz, int sampleCount, int channelCount);
double sweepFrequencyAt (double startHz, double endHz, int sampleIndex, int sampleCount);

// Uniform noise in -1..1, a different sequence in every channel, repeatable for a seed.
juce::AudioBuffer<float> noise (juce::int64 seed, int sampleCount, int channelCount);

// Pink noise (Paul Kellet's filter over white noise): -3 dB per octave within 0.05 dB above 10 Hz,
// about -16 dBFS RMS; a different sequence in every channel, repeatable for a seed.
juce::AudioBuffer<float> pinkNoise (juce::int64 seed, int sampleCount, int channelCount);
} // namespace TestSignals
