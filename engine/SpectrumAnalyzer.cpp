#include "engine/SpectrumAnalyzer.h"

#include "engine/SpectrumFrameBuilder.h"

namespace
{
constexpr int analyzerWaitMs = 5;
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
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    stopThread (2000);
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
    }

    // Woken only after the commit, so the thread always finds what it was woken for.
    notify();
}

void SpectrumAnalyzer::setRequestedOrder (int order) noexcept
{
    requestedOrder.store (order);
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

void SpectrumAnalyzer::run()
{
    SpectrumFrameBuilder builder (initialOrder);
    currentOrder.store (initialOrder);
    fftSize.store (builder.getFftSize());

    const auto onFrame = [this, &builder] {
        builder.writeLevels (frameSlots[(size_t) writeSlot]);
        publishWrittenSlot();
    };

    while (! threadShouldExit())
    {
        const auto wanted = requestedOrder.load();

        if (wanted != builder.getOrder())
        {
            builder.setOrder (wanted);
            currentOrder.store (wanted);
            fftSize.store (builder.getFftSize());
        }

        const auto waiting = fifo.getNumReady();

        if (waiting > 0)
        {
            const auto scope = fifo.read (waiting);
            builder.addSamples (fifoBuffer.data() + scope.startIndex1, scope.blockSize1, onFrame);
            builder.addSamples (fifoBuffer.data() + scope.startIndex2, scope.blockSize2, onFrame);
        }
        else
        {
            wait (analyzerWaitMs);
        }
    }
}
