#include "engine/SpectrumAnalyzer.h"

#include "engine/SpectrumFrameBuilder.h"

namespace
{
constexpr int initialLevelCount = 2 * (1 << SpectrumAnalyzer::initialOrder) + 1;
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer()
    : juce::Thread ("FFT Thread")
    , fifoBuffer ((size_t) queueCapacity, 0.0f)
{
    for (auto& slot : frameSlots)
    {
        slot.levels.assign ((size_t) initialLevelCount, floorDb);
        slot.fftSize = 4 << initialOrder;
    }

    addListener (&exitWake);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    stopThread (2000);
    removeListener (&exitWake);
}

void SpectrumAnalyzer::setSampleRate (double newSampleRateHz) noexcept
{
    sampleRate.store (newSampleRateHz);
}

double SpectrumAnalyzer::getSampleRate() const noexcept
{
    return sampleRate.load();
}

void SpectrumAnalyzer::pushSamples (const float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return;

    {
        const auto scope = fifo.write (count);

        if (scope.blockSize1 > 0)
            std::copy (samples, samples + scope.blockSize1, fifoBuffer.begin() + scope.startIndex1);

        if (scope.blockSize2 > 0)
            std::copy (samples + scope.blockSize1,
                       samples + scope.blockSize1 + scope.blockSize2,
                       fifoBuffer.begin() + scope.startIndex2);

        samplesAccepted += scope.blockSize1 + scope.blockSize2;
    }

    lastPushCount.store (count, std::memory_order_relaxed);

    // Woken only after the commit, so the thread always finds what it was woken for.
    wakeIfFrameComplete (count);
}

juce::int64 SpectrumAnalyzer::clockNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
}

void SpectrumAnalyzer::wakeIfFrameComplete (int pushedCount) noexcept
{
    // The queue's commit is a sequentially consistent store (juce::AbstractFifo's counts are
    // juce::Atomic), and so are the thread's store of the count it waits for and both loads: either
    // the thread sees this commit before it sleeps, or this sees the count it waits for.
    auto awaited = wakeAtQueuedSamples.load (std::memory_order_seq_cst);

    if (awaited == noWakeWanted || fifo.getNumReady() < awaited || wakesBeforeNextBlock (pushedCount))
        return;

    // Only the first push that reaches the count wakes the thread.
    if (wakeAtQueuedSamples.compare_exchange_strong (awaited, noWakeWanted, std::memory_order_relaxed))
        wakeSignal.signal();
}

bool SpectrumAnalyzer::wakesBeforeNextBlock (int pushedCount) const noexcept
{
    // Read after the count it belongs to, so it is that wait's time or a later wait's: a later
    // wait wakes by itself too, or its signal comes from a later push.
    const auto selfWakeNs = selfWakeAtNs.load (std::memory_order_relaxed);

    if (selfWakeNs == neverNs)
        return false;

    // In real time the next block comes when this one has played. The clock is read here, once
    // a frame, not in every push.
    const auto nowNs = clockNs();
    const auto blockNs = (juce::int64) (1.0e9 * pushedCount / sampleRate.load (std::memory_order_relaxed));
    return selfWakeNs <= nowNs + blockNs;
}

bool SpectrumAnalyzer::wantsSamples() noexcept
{
    const auto wanted = hasReader() || ! isThreadRunning();

    // Released before the block's samples are committed, so the thread that takes them knows
    // where the new collection starts.
    if (wanted && ! feedingBlocks)
        collectionStartSample.store (samplesAccepted, std::memory_order_release);

    feedingBlocks = wanted;
    return wanted;
}

void SpectrumAnalyzer::addReader() noexcept
{
    readerCount.fetch_add (1, std::memory_order_release);
}

void SpectrumAnalyzer::removeReader() noexcept
{
    jassert (readerCount.load() > 0);
    readerCount.fetch_sub (1, std::memory_order_release);
}

bool SpectrumAnalyzer::hasReader() const noexcept
{
    return readerCount.load (std::memory_order_acquire) > 0;
}

SpectrumAnalyzer::ScopedReader::ScopedReader (SpectrumAnalyzer& analyzerToRead) noexcept
    : analyzer (analyzerToRead)
{
    analyzer.addReader();
}

SpectrumAnalyzer::ScopedReader::~ScopedReader()
{
    analyzer.removeReader();
}

void SpectrumAnalyzer::setRequestedOrder (int order) noexcept
{
    if (requestedOrder.exchange (order) != order)
        wakeSignal.signal();
}

int SpectrumAnalyzer::getRequestedOrder() const noexcept
{
    return requestedOrder.load();
}

int SpectrumAnalyzer::getCurrentOrder() const noexcept
{
    return currentOrder.load();
}

int SpectrumAnalyzer::getFftSize() const noexcept
{
    return fftSize.load();
}

juce::int64 SpectrumAnalyzer::getFrameCount() const noexcept
{
    return frameCount.load (std::memory_order_acquire);
}

const SpectrumFrame& SpectrumAnalyzer::takeLatestFrame() noexcept
{
    if ((readySlot.load (std::memory_order_acquire) & freshBit) != 0)
    {
        const auto previous = readySlot.exchange (readSlot, std::memory_order_acq_rel);
        readSlot = previous & ~freshBit;
    }

    return frameSlots[(size_t) readSlot];
}

void SpectrumAnalyzer::publishWrittenSlot() noexcept
{
    const auto previous = readySlot.exchange (writeSlot | freshBit, std::memory_order_acq_rel);
    writeSlot = previous & ~freshBit;
    frameCount.fetch_add (1, std::memory_order_release);
}

juce::int64 SpectrumAnalyzer::blockDurationNs() const noexcept
{
    const auto rateHz = sampleRate.load (std::memory_order_relaxed);
    return rateHz > 0.0 ? (juce::int64) (1.0e9 * lastPushCount.load (std::memory_order_relaxed) / rateHz) : 0;
}

juce::int64 SpectrumAnalyzer::selfWakeTimeNs (int awaited) noexcept
{
    // Only while blocks keep coming: some arrived since the last wait, and the last time the
    // thread woke by itself they were on time.
    const auto blocksCome = samplesTaken != takenAtLastWait && lastPushAtNs != 0;
    takenAtLastWait = samplesTaken;

    const auto blockLength = lastPushCount.load (std::memory_order_relaxed);
    const auto blockNs = blockDurationNs();
    const auto missing = awaited - fifo.getNumReady();

    if (! WakeSignal::hasPreciseTimeouts || ! blocksCome || blockLength <= 0 || blockNs <= 0 || missing <= 0)
        return neverNs;

    // Blocks of the last one's length, one per block's duration from the last one on: the one
    // that completes the frame comes so many blocks later. Half a block after it, the thread is
    // woken after it and before the next one.
    const auto blocksToCome = (missing + blockLength - 1) / blockLength;
    const auto dueNs = lastPushAtNs + blocksToCome * blockNs + blockNs / 2;

    // Overdue: the blocks do not come in real time, so the audio thread wakes it.
    return dueNs > clockNs() ? dueNs : neverNs;
}

void SpectrumAnalyzer::waitForSamples (int count) noexcept
{
    const auto awaited = juce::jmin (count, mostSamplesAwaited);
    const auto selfWakeNs = selfWakeTimeNs (awaited);
    selfWakeAtNs.store (selfWakeNs, std::memory_order_relaxed);
    wakeAtQueuedSamples.store (awaited, std::memory_order_seq_cst);

    // A stop asked after this check still posts the signal, so the wait ends.
    if (fifo.getNumReady() < awaited && ! threadShouldExit())
    {
        if (selfWakeNs == neverNs)
        {
            wakeSignal.wait();
            lastPushAtNs = clockNs(); // the audio thread wakes it in the push
        }
        else if (wakeSignal.waitUntil (Clock::time_point (std::chrono::duration_cast<Clock::duration> (std::chrono::nanoseconds (selfWakeNs)))))
        {
            lastPushAtNs = clockNs();
        }
        else if (fifo.getNumReady() >= awaited)
        {
            // On time: the push came up to half a block before, as foreseen.
            lastPushAtNs = selfWakeNs - blockDurationNs() / 2;
        }
        else
        {
            // Late blocks: the audio thread wakes it next time, and tells it when blocks come.
            lastPushAtNs = 0;
        }
    }

    wakeAtQueuedSamples.store (noWakeWanted, std::memory_order_relaxed);
}

void SpectrumAnalyzer::restartAfterReaderReturned (SpectrumFrameBuilder& builder) noexcept
{
    const auto start = collectionStartSample.load (std::memory_order_acquire);

    if (start != collectionSeen)
    {
        collectionSeen = start;
        dropSamplesBefore = start;
        builder.discardCollected();
    }
}

void SpectrumAnalyzer::analyse (const float* samples, int count, SpectrumFrameBuilder& builder)
{
    const auto dropped = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, dropSamplesBefore - samplesTaken);
    samplesTaken += count;

    builder.addSamples (samples + dropped, count - dropped, [this, &builder] {
        builder.writeLevels (frameSlots[(size_t) writeSlot]);
        publishWrittenSlot();
    });
}

void SpectrumAnalyzer::run()
{
    SpectrumFrameBuilder builder (initialOrder);
    currentOrder.store (initialOrder);
    fftSize.store (builder.getFftSize());

    while (! threadShouldExit())
    {
        const auto wanted = requestedOrder.load();

        if (wanted != builder.getOrder())
        {
            builder.setOrder (wanted);
            currentOrder.store (wanted);
            fftSize.store (builder.getFftSize());
        }

        // Read before the collection's start: samples seen here that belong to a new collection
        // were committed after its start was released.
        const auto waiting = fifo.getNumReady();
        restartAfterReaderReturned (builder);

        if (waiting > 0)
        {
            const auto scope = fifo.read (waiting);
            analyse (fifoBuffer.data() + scope.startIndex1, scope.blockSize1, builder);
            analyse (fifoBuffer.data() + scope.startIndex2, scope.blockSize2, builder);
        }
        else
        {
            const auto stillToDrop = juce::jmax ((juce::int64) 0, dropSamplesBefore - samplesTaken);
            waitForSamples ((int) juce::jmin ((juce::int64) mostSamplesAwaited, stillToDrop + builder.samplesToNextFrame()));
        }
    }
}
