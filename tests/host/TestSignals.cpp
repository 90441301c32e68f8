/*
 * Builds repeatable test buffers: the sine and the logarithmic sweep hand fromPhase a phase for
 * each sample index, and it writes amplitude times the sine of that phase to every channel alike,
 * while both noise generators draw from a juce::Random seeded by the caller, so the same seed and
 * sizes give the same buffer.
 */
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
    // Phase step per sample: 1000 Hz at 48000 Hz gives 2π·1000/48000 ≈ 0.131 rad, and each
    // sample's phase is taken from its index rather than summed step by step.
    const auto radiansPerSample = juce::MathConstants<double>::twoPi * frequencyHz / sampleRateHz;
    return fromPhase (amplitude, sampleCount, channelCount, [=] (int i) { return radiansPerSample * i; });
}

juce::AudioBuffer<float> logSweep (double startHz, double endHz, float amplitude, double sampleRateHz, int sampleCount, int channelCount)
{
    // Phase of f(t) = startHz * (endHz / startHz)^(t / T), integrated over t.
    const auto durationSeconds = sampleCount / sampleRateHz;
    // octaveRate is the growth rate k in f(t) = startHz·e^(kt); with scale = 2π·startHz/k, the
    // phase's derivative is 2π·startHz·e^(kt), the same frequency that sweepFrequencyAt gives, and
    // the phase is zero at the first sample. For 20 Hz to 20 kHz over one second, k = ln 1000 ≈
    // 6.91.
    const auto octaveRate = std::log (endHz / startHz) / durationSeconds;
    const auto scale = juce::MathConstants<double>::twoPi * startHz / octaveRate;

    return fromPhase (amplitude, sampleCount, channelCount, [=] (int i) { return scale * (std::exp (octaveRate * (i / sampleRateHz)) - 1.0); });
}

double sweepFrequencyAt (double startHz, double endHz, int sampleIndex, int sampleCount)
{
    // jmax keeps a zero sampleCount from dividing by zero; at index 24000 of 48000 in a 20 Hz to
    // 20 kHz sweep this gives 20·1000^0.5 ≈ 632 Hz.
    return startHz * std::pow (endHz / startHz, (double) sampleIndex / juce::jmax (1, sampleCount));
}

juce::AudioBuffer<float> noise (juce::int64 seed, int sampleCount, int channelCount)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channelCount, sampleCount);

    // One generator fills the channels one after another, so each channel continues the sequence
    // where the previous one stopped.
    for (int channel = 0; channel < channelCount; ++channel)
        for (int i = 0; i < sampleCount; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

juce::AudioBuffer<float> pinkNoise (juce::int64 seed, int sampleCount, int channelCount)
{
    juce::AudioBuffer<float> noise (channelCount, sampleCount);
    juce::Random random (seed);

    for (int channel = 0; channel < channelCount; ++channel)
    {
        // The filter state restarts at zero for each channel while the generator runs on, which is
        // why the channels differ.
        double b[7] = {};
        auto* out = noise.getWritePointer (channel);

        for (int i = 0; i < sampleCount; ++i)
        {
            const auto white = random.nextDouble() * 2.0 - 1.0;
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            out[i] = (float) ((b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362) * 0.05);
            // Written after the sum, so each output carries the previous sample's white value in
            // this term.
            b[6] = white * 0.115926;
        }
    }

    return noise;
}
} // namespace TestSignals
