#include "TestSignals.h"

#include <cmath>

namespace TestSignals
{
namespace
{
template <typename PhaseAt>
juce::AudioBuffer<float> fromPhase (float amplitude, int sampleCount, int channelCount, PhaseAt&& phaseAt)
{
    juce::AudioBuffer<float> buffer (channelCount, sampleCount);

    for (int i = 0; i < sampleCount; ++i)
    {
        const auto sample = amplitude * (float) std::sin (phaseAt (i));

        for (int channel = 0; channel < channelCount; ++channel)
            buffer.setSample (channel, i, sample);
    }

    return buffer;
}
} // namespace

juce::AudioBuffer<float> sine (double frequencyHz, float amplitude, double sampleRateHz, int sampleCount, int channelCount)
{
    const auto radiansPerSample = juce::MathConstants<double>::twoPi * frequencyHz / sampleRateHz;
    return fromPhase (amplitude, sampleCount, channelCount, [=] (int i) { return radiansPerSample * i; });
}

juce::AudioBuffer<float> logSweep (double startHz, double endHz, float amplitude, double sampleRateHz, int sampleCount, int channelCount)
{
    // Phase of f(t) = startHz * (endHz / startHz)^(t / T), integrated over t.
    const auto durationSeconds = sampleCount / sampleRateHz;
    const auto octaveRate = std::log (endHz / startHz) / durationSeconds;
    const auto scale = juce::MathConstants<double>::twoPi * startHz / octaveRate;

    return fromPhase (amplitude, sampleCount, channelCount, [=] (int i) { return scale * (std::exp (octaveRate * (i / sampleRateHz)) - 1.0); });
}

double sweepFrequencyAt (double startHz, double endHz, int sampleIndex, int sampleCount)
{
    return startHz * std::pow (endHz / startHz, (double) sampleIndex / juce::jmax (1, sampleCount));
}

juce::AudioBuffer<float> noise (juce::int64 seed, int sampleCount, int channelCount)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channelCount, sampleCount);

    for (int channel = 0; channel < channelCount; ++channel)
        for (int i = 0; i < sampleCount; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}
} // namespace TestSignals
