#pragma once

#include "engine/SpectrumFrame.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

// One FFT analysis thread. The audio thread feeds it mono samples through a lock-free queue;
// the display takes finished spectra through a triple buffer.
//
// Threads: pushSamples() is the audio thread's (the queue's only producer); takeLatestFrame()
// and setRequestedOrder() are the message thread's (the only reader); setSampleRate() comes from
// the host's prepareToPlay; the getters may be called from anywhere.
class SpectrumAnalyzer : public juce::Thread
{
public:
    static constexpr int queueCapacity = 65536; // at most 65535 samples wait
    static constexpr int initialOrder = 13;
    static constexpr int minOrder = 12;
    static constexpr int maxOrder = 16;
    static constexpr float floorDb = -100.0f;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer() override;

    void setSampleRate (double newSampleRateHz) noexcept;
    double getSampleRate() const noexcept;

    // Audio thread. Samples beyond the queue's free space, at the end of the call, are dropped.
    void pushSamples (const float* samples, int count) noexcept;

    // Message thread. The caller keeps the order within minOrder..maxOrder.
    void setRequestedOrder (int order) noexcept;
    int getRequestedOrder() const noexcept;

    int getCurrentOrder() const noexcept;
    // Size of the order being produced now; can run ahead of the last published frame.
    int getFftSize() const noexcept;
    juce::int64 getFrameCount() const noexcept;

    // Message thread, one reader. The frame is the reader's alone until its next call.
    const SpectrumFrame& takeLatestFrame() noexcept;

    void run() override;

private:
    // Tests read what the audio thread queued while no analyzer thread runs.
    friend struct SpectrumAnalyzerTestAccess;

    static constexpr int freshBit = 4;

    void publishWrittenSlot() noexcept;

    juce::AbstractFifo fifo{ queueCapacity };
    std::vector<float> fifoBuffer;
    std::array<SpectrumFrame, 3> frameSlots;
    std::atomic<int> readySlot{ 1 };
    int writeSlot = 0; // analyzer thread only
    int readSlot = 2;  // reader only
    std::atomic<juce::int64> frameCount{ 0 };
    std::atomic<int> requestedOrder{ initialOrder };
    std::atomic<int> currentOrder{ initialOrder };
    std::atomic<int> fftSize{ 4 << initialOrder };
    std::atomic<double> sampleRate{ 44100.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
