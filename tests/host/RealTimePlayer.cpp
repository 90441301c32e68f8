/*
 * Plays a signal through an instance on its own high-priority thread, looping until stopped. run
 * sizes one working buffer and then repeatedly calls playOneBlock. playOneBlock processes the next
 * slice, compares it bit for bit with the source, and advances a wrapping position. After each
 * block run sleeps until the wall clock catches up with the samples played.
 */
#include "RealTimePlayer.h"

#include <cstring>

RealTimePlayer::RealTimePlayer (juce::AudioPluginInstance& instanceToPlay, juce::AudioBuffer<float> signalToPlay, int blockSizeToUse, double rateHz, double playSpeed)
    : juce::Thread ("Player")
    , instance (instanceToPlay)
    , signal (std::move (signalToPlay))
    , blockSize (juce::jmax (1, blockSizeToUse))
    , sampleRateHz (rateHz)
    , speed (playSpeed)
{
}

RealTimePlayer::~RealTimePlayer()
{
    // Joins the thread before the members it reads are destroyed.
    stop();
}

void RealTimePlayer::start()
{
    startThread (juce::Thread::Priority::high);
}

void RealTimePlayer::stop()
{
    // However long a loaded machine takes to finish the block under way: a player stopped by
    // force would leave the instance inside processBlock.
    stopThread (-1);
}

void RealTimePlayer::run()
{
    const auto channels = juce::jmax (signal.getNumChannels(), instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    // An empty signal ends run at once, which also keeps the modulo in playOneBlock from dividing
    // by zero.
    while (! threadShouldExit() && signal.getNumSamples() > 0)
    {
        playOneBlock (block, midi);

        if (speed > 0.0)
        {
            // At 48000 Hz and speed 4, the block ending at sample 48000 is due 250 ms after start.
            // wait rather than sleep lets a stop cut the pause short.
            const auto dueMs = startMs + 1000.0 * (double) playedSamples.load() / (sampleRateHz * speed);
            const auto waitMs = dueMs - juce::Time::getMillisecondCounterHiRes();

            if (waitMs >= 1.0)
                wait ((int) waitMs);
        }
    }
}

void RealTimePlayer::playOneBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    const auto length = juce::jmin (blockSize, signal.getNumSamples() - position);
    // Only the length changes: a 1000-sample signal in 512-sample blocks plays 512, then 488, then
    // wraps to 512 again.
    block.setSize (block.getNumChannels(), length, false, false, true);
    block.clear();

    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        block.copyFrom (channel, 0, signal, channel, position, length);

    midi.clear();
    instance.processBlock (block, midi);

    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
    {
        // Only the signal's own channels are compared, and the break counts a block once however
        // many channels differ.
        if (std::memcmp (block.getReadPointer (channel), signal.getReadPointer (channel, position), sizeof (float) * (size_t) length) != 0)
        {
            ++alteredBlocks;
            break;
        }
    }

    // Wraps to the start so the signal loops, while playedSamples keeps growing across loops and
    // drives the pacing.
    position = (position + length) % signal.getNumSamples();
    playedSamples += length;
}
