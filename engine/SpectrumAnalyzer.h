#pragma once

#include "document/SpectrumLimits.h"
#include "engine/SpectrumFrame.h"
#include "engine/WakeSignal.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class SpectrumFrameBuilder;

// One FFT analysis thread. The audio thread feeds it mono samples through a lock-free queue;
// the display takes finished spectra through a triple buffer.
//
// Analysis costs only while someone reads it: the view of an open editor and the host's analyzer
// probe announce themselves as readers, and the audio thread asks wantsSamples() before it feeds
// a block. The thread sleeps until the queue holds what completes its next frame (or an order
// switch or a stop wakes it): the audio thread wakes it once per frame, in the push that
// completes the frame, through a WakeSignal, which takes no lock.
//
// Two analyzers fed the same blocks (the stereo source's channels) complete their frames in the
// same block. They then cost one wake-up instead of two: the audio thread queues the second
// analyzer's samples without waking it and wakes the first, and the first analyzer's thread,
// once its frame is out, analyses the second's queue in its place (setWakeRelay()), or wakes it
// when that thread is awake anyway.
//
// Threads: pushSamples(), queueSamples() and wantsSamples() are the audio thread's (the queue's
// only producer); wakeIfFrameComplete() may be called from any thread; the analysis runs on
// this analyzer's thread or, under its pass lock, on the relaying thread;
// takeLatestFrame() and setRequestedOrder() are the message thread's (the only reader), and so
// are addReader(), removeReader() and ScopedReader (the count is atomic: the host's probe counts
// its references from whichever thread the host calls it on); setSampleRate() comes from the
// host's prepareToPlay; the getters may be called from anywhere.
class SpectrumAnalyzer : public juce::Thread
{
public:
    static constexpr int queueCapacity = 65536; // at most 65535 samples wait
    static constexpr int initialOrder = 13;
    static constexpr int minOrder = SpectrumLimits::minFftOrder;
    static constexpr int maxOrder = SpectrumLimits::maxFftOrder;
    static constexpr float floorDb = SpectrumLimits::floorDb;
    // What stopThread() is given: it waits until the thread has ended, however long a loaded
    // machine takes to finish the pass under way. A thread stopped by force would leave the pass
    // lock held and a frame half written.
    static constexpr int stopTimeoutMs = -1;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer() override;

    void setSampleRate (double newSampleRateHz) noexcept;
    double getSampleRate() const noexcept;

    // Audio thread. Samples beyond the queue's free space, at the end of the call, are dropped.
    // Wakes the thread when the queue now holds the samples that complete its next frame.
    // Returns whether this call woke the thread.
    bool pushSamples (const float* samples, int count) noexcept;

    // Audio thread: as pushSamples(), but leaves the thread asleep; whoever queues without waking
    // makes sure that wakeIfFrameComplete() is called after it, from this or another thread.
    void queueSamples (const float* samples, int count) noexcept;

    // Audio thread: one block for two analyzers, the first set to relay its wakes to the second
    // (setWakeRelay()). The second's samples are queued first; when the first is woken, its thread
    // takes the second's wake (analyses in its place or wakes it), otherwise this call wakes the
    // second. Returns whether the wake was left to the first's thread.
    static bool pushRelayedPair (SpectrumAnalyzer& first,
                                 const float* firstSamples,
                                 SpectrumAnalyzer& second,
                                 const float* secondSamples,
                                 int count) noexcept;

    // Any thread: wakes the thread when the queue holds the samples that complete its next frame
    // and the thread sleeps waiting for them. Returns whether this call woke it. Samples queued
    // by the audio thread are seen here when their commit happened before this call (the relaying
    // thread was woken after the commit).
    bool wakeIfFrameComplete() noexcept;

    // Before the thread starts: each time this analyzer's thread has analysed what it found
    // queued, and when it stops, it gives relayTo the wake that the audio thread left to it: when
    // relayTo's queue completes its next frame while relayTo's thread sleeps, this thread analyses
    // that queue once in its place (and wakes it when the frame after is queued already), and
    // wakes it when relayTo's thread holds its pass. The audio thread may then leave relayTo's
    // wake to this thread in a block where pushSamples() here returned true after relayTo's
    // samples were queued: relayTo publishes its frame just after this one's. relayTo outlives
    // this analyzer's thread; nullptr for none.
    void setWakeRelay (SpectrumAnalyzer* relayTo) noexcept;

    // Audio thread, once per block before the block's pushSamples(): whether the block is wanted.
    // It is while a reader is present, and while the thread is stopped (its queue is analysed
    // when it starts again). The first block after a reader returns starts a new collection: the
    // samples collected or queued before it are dropped, so the first frame after a reader's
    // return holds its N newest samples and is published as soon as they have arrived.
    bool wantsSamples() noexcept;

    // Message thread. A reader counts from addReader() to its removeReader(); several may read.
    void addReader() noexcept;
    void removeReader() noexcept;
    bool hasReader() const noexcept;

    // Message thread: a reader for as long as it lives.
    class ScopedReader
    {
    public:
        explicit ScopedReader (SpectrumAnalyzer& analyzerToRead) noexcept;
        ~ScopedReader();

    private:
        SpectrumAnalyzer& analyzer;
        JUCE_DECLARE_NON_COPYABLE (ScopedReader)
    };

    // Message thread. The caller keeps the order within minOrder..maxOrder. A new order wakes
    // the thread, which switches at once.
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
    static constexpr int noWakeWanted = queueCapacity;
    // The thread asks to be woken at no more than half the queue, so a frame longer than the
    // queue (order 16) is collected in two parts and no part waits in a full queue.
    static constexpr int mostSamplesAwaited = queueCapacity / 2;

    // Wakes the sleeping thread when it is asked to stop.
    struct ExitWake final : juce::Thread::Listener
    {
        explicit ExitWake (WakeSignal& signalToGive)
            : signal (signalToGive)
        {}
        void exitSignalSent() override { signal.signal(); }
        WakeSignal& signal;
    };

    void publishWrittenSlot() noexcept;
    void waitForSamples (int count) noexcept;
    // Asks to be woken when the queue holds count samples (at most mostSamplesAwaited); returns
    // whether it holds them already.
    bool armWake (int count) noexcept;
    // Takes the armed wake when the queue holds what it asks for, for one waker alone.
    bool claimWake() noexcept;
    void relayWake() noexcept;
    void analyseInPlaceOfWake() noexcept;
    // One pass of the thread's loop, under the pass lock: the samples queued are analysed and 0
    // returned, or, with none queued, the number of samples to wait for.
    int analyseQueued();
    // Under the pass lock: what the queue must hold for the next frame (at most
    // mostSamplesAwaited).
    int samplesAwaited() const noexcept;
    void restartAfterReaderReturned() noexcept;
    void analyse (const float* samples, int count);

    juce::AbstractFifo fifo{ queueCapacity };
    std::vector<float> fifoBuffer;
    std::array<SpectrumFrame, 3> frameSlots;
    std::atomic<int> readySlot{ 1 };
    int writeSlot = 0; // the analysis only (see passLock)
    int readSlot = 2;  // reader only
    std::atomic<juce::int64> frameCount{ 0 };
    std::atomic<int> requestedOrder{ initialOrder };
    std::atomic<int> currentOrder{ initialOrder };
    std::atomic<int> fftSize{ 4 << initialOrder };
    std::atomic<double> sampleRate{ SpectrumLimits::fallbackSampleRateHz };

    std::atomic<int> readerCount{ 0 };
    // Samples the queue must hold before the audio thread wakes the thread; noWakeWanted while
    // the thread is awake or has been woken.
    std::atomic<int> wakeAtQueuedSamples{ noWakeWanted };
    // Index in the stream of accepted samples at which the latest new collection starts.
    std::atomic<juce::int64> collectionStartSample{ 0 };
    WakeSignal wakeSignal;
    ExitWake exitWake{ wakeSignal };
    SpectrumAnalyzer* wakeRelay = nullptr;

    bool feedingBlocks = false;      // audio thread only
    juce::int64 samplesAccepted = 0; // audio thread only

    // The analysis: its thread's, and the relaying thread's while it analyses in its place.
    juce::CriticalSection passLock;
    std::unique_ptr<SpectrumFrameBuilder> builder; // while the thread runs
    juce::int64 samplesTaken = 0;
    juce::int64 collectionSeen = 0;
    juce::int64 dropSamplesBefore = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
