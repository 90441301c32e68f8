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
    stopThread (stopTimeoutMs);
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

bool SpectrumAnalyzer::pushSamples (const float* samples, int count) noexcept
{
    queueSamples (samples, count);

    // Woken only after the commit, so the thread always finds what it was woken for.
    return wakeIfFrameComplete();
}

void SpectrumAnalyzer::queueSamples (const float* samples, int count) noexcept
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
}

bool SpectrumAnalyzer::pushRelayedPair (SpectrumAnalyzer& first,
                                        const float* firstSamples,
                                        SpectrumAnalyzer& second,
                                        const float* secondSamples,
                                        int count) noexcept
{
    jassert (first.wakeRelay == &second);
    second.queueSamples (secondSamples, count);

    if (first.pushSamples (firstSamples, count))
        return true;

    second.wakeIfFrameComplete();
    return false;
}

bool SpectrumAnalyzer::wakeIfFrameComplete() noexcept
{
    if (! claimWake())
        return false;

    wakeSignal.signal();
    return true;
}

void SpectrumAnalyzer::setWakeRelay (SpectrumAnalyzer* relayTo) noexcept
{
    jassert (! isThreadRunning() && relayTo != this);
    wakeRelay = relayTo;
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

void SpectrumAnalyzer::waitForSamples (int count) noexcept
{
    // A stop asked after this check still posts the signal, so the wait ends.
    if (! armWake (count) && ! threadShouldExit())
        wakeSignal.wait();

    wakeAtQueuedSamples.store (noWakeWanted, std::memory_order_seq_cst);
}

bool SpectrumAnalyzer::armWake (int count) noexcept
{
    const auto awaited = juce::jmin (count, mostSamplesAwaited);
    wakeAtQueuedSamples.store (awaited, std::memory_order_seq_cst);
    return fifo.getNumReady() >= awaited;
}

bool SpectrumAnalyzer::claimWake() noexcept
{
    // The queue's commit is a sequentially consistent store (juce::AbstractFifo's counts are
    // juce::Atomic), and so are the store of the count the thread waits for and both loads here:
    // either the thread, or a relaying thread in its place, sees the commit after arming the
    // wake, or this sees the armed count. Only the first claim that finds the count reached wins.
    auto awaited = wakeAtQueuedSamples.load (std::memory_order_seq_cst);

    return awaited != noWakeWanted && fifo.getNumReady() >= awaited
           && wakeAtQueuedSamples.compare_exchange_strong (awaited, noWakeWanted, std::memory_order_seq_cst);
}

void SpectrumAnalyzer::relayWake() noexcept
{
    // When the audio thread's wake of this thread succeeded, it left the other analyzer's wake to
    // this thread. That wake came before this thread's store of noWakeWanted after its wait (it
    // found the count this thread waited for), so the other analyzer's samples, queued before it,
    // are seen here.
    if (wakeRelay != nullptr)
        wakeRelay->analyseInPlaceOfWake();
}

void SpectrumAnalyzer::analyseInPlaceOfWake() noexcept
{
    const juce::ScopedTryLock pass (passLock);

    // Held: this analyzer's thread is awake and will find the samples itself, or it is starting
    // or stopping.
    if (! pass.isLocked() || builder == nullptr)
    {
        wakeIfFrameComplete();
        return;
    }

    // The pass that the thread was to be woken for, run here: its own wake-up (and the transform's
    // tables coming cold to another core) would cost more than the transform. One pass only, so
    // that a producer faster than real time cannot keep this thread from its own queue: when the
    // next frame is queued already, the thread is woken for it.
    if (! claimWake())
        return;

    analyseQueued();

    if (armWake (samplesAwaited()))
        wakeIfFrameComplete();
}

void SpectrumAnalyzer::restartAfterReaderReturned() noexcept
{
    const auto start = collectionStartSample.load (std::memory_order_acquire);

    if (start != collectionSeen)
    {
        collectionSeen = start;
        dropSamplesBefore = start;
        builder->discardCollected();
    }
}

void SpectrumAnalyzer::analyse (const float* samples, int count)
{
    const auto dropped = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, dropSamplesBefore - samplesTaken);
    samplesTaken += count;

    builder->addSamples (samples + dropped, count - dropped, [this] {
        builder->writeLevels (frameSlots[(size_t) writeSlot]);
        publishWrittenSlot();
    });
}

int SpectrumAnalyzer::samplesAwaited() const noexcept
{
    // Counted from the last sample taken: whatever waits in the queue counts towards it.
    const auto stillToDrop = juce::jmax ((juce::int64) 0, dropSamplesBefore - samplesTaken);
    return (int) juce::jmin ((juce::int64) mostSamplesAwaited, stillToDrop + builder->samplesToNextFrame());
}

int SpectrumAnalyzer::analyseQueued()
{
    const auto wanted = requestedOrder.load();

    if (wanted != builder->getOrder())
    {
        builder->setOrder (wanted);
        currentOrder.store (wanted);
        fftSize.store (builder->getFftSize());
    }

    // Read before the collection's start: samples seen here that belong to a new collection
    // were committed after its start was released.
    const auto waiting = fifo.getNumReady();
    restartAfterReaderReturned();

    if (waiting == 0)
        return samplesAwaited();

    const auto scope = fifo.read (waiting);
    analyse (fifoBuffer.data() + scope.startIndex1, scope.blockSize1);
    analyse (fifoBuffer.data() + scope.startIndex2, scope.blockSize2);
    return 0;
}

void SpectrumAnalyzer::run()
{
    // A fading signal leaves denormal samples in the queue; computed as zeros, they cost the
    // transform nothing extra and their levels lie far below the floor either way.
    const juce::ScopedNoDenormals noDenormals;

    {
        const juce::ScopedLock pass (passLock);
        builder = std::make_unique<SpectrumFrameBuilder> (initialOrder);
        currentOrder.store (initialOrder);
        fftSize.store (builder->getFftSize());
    }

    while (! threadShouldExit())
    {
        int awaited = 0;

        {
            const juce::ScopedLock pass (passLock);
            awaited = analyseQueued();
        }

        if (awaited > 0)
            waitForSamples (awaited);
        else
            relayWake(); // after this thread's own frame, while the transform's tables are warm
    }

    {
        const juce::ScopedLock pass (passLock);
        builder = nullptr;
    }

    relayWake();
}
