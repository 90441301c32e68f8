#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Plays a signal through a hosted instance on an audio thread of its own, block by block at the
// pace of real time (or a multiple of it), over and over until stopped, as a host's audio
// callback does while the user works in the editor. Every output block is compared with its
// input.
//
// Threads: construct, start, stop and destroy on one thread (the message thread); the counters
// may be read from any thread. The instance must be prepared and outlive the player.
class RealTimePlayer : private juce::Thread
{
public:
    RealTimePlayer (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> signal, int blockSize, double sampleRateHz, double speed = 1.0);
    ~RealTimePlayer() override;

    void start();
    void stop();

    juce::int64 getPlayedSamples() const noexcept { return playedSamples.load(); }
    // How many played blocks came out differing from what went in.
    int getAlteredBlockCount() const noexcept { return alteredBlocks.load(); }

private:
    void run() override;
    void playOneBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    juce::AudioPluginInstance& instance;
    const juce::AudioBuffer<float> signal;
    const int blockSize;
    const double sampleRateHz;
    const double speed;
    int position = 0; // audio thread only
    std::atomic<juce::int64> playedSamples{ 0 };
    std::atomic<int> alteredBlocks{ 0 };
};
