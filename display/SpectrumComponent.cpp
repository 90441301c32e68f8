#include "display/SpectrumComponent.h"

#include "display/SpectrumBins.h"
#include "document/RtaBandLayout.h"
#include "document/ReferenceSweep.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double firstTickSeconds = 1.0 / 30.0;
constexpr double shortestTickSeconds = 1.0 / 240.0;
constexpr double longestTickSeconds = 1.0 / 15.0;
constexpr double attackSeconds = 0.09;
constexpr double releaseSeconds = 0.65;
constexpr double peakFallSeconds = 0.4;
constexpr float minimumDrWindowSeconds = 0.01f;
constexpr int maxFramesPerTick = 4;
constexpr int referenceSettleTicks = 3;

// Seven attack time constants: a trace restarted from the floor is then within 0.1 % of its
// level, so the envelopes can follow it on their own again without a visible step.
constexpr double envelopeRestartSeconds = 7.0 * attackSeconds;

// The span of the default range (20100 / 19.9 Hz), in octaves: it gives zoom 0, order 13.
const double defaultSpanOctaves = std::log2 (1010.0503);
constexpr int baseOrder = 13;
constexpr int narrowSpanZoom = 3;
constexpr double narrowSpanOctaves = 0.1;
constexpr int unsizedWidthPx = 800;

float coefficient (double seconds, double timeConstantSeconds)
{
    return (float) (1.0 - std::exp (-seconds / timeConstantSeconds));
}

// A level follows upward and downward at once; the envelopes approach it by d.
void followEnvelope (float level, float& low, float& high, float d)
{
    high = level > high ? level : high + (level - high) * d;
    low = level < low ? level : low + (level - low) * d;

    if (low > high)
        low = high = level;
}

int referencePointsForOrder (int order)
{
    if (order <= 13)
        return 48;

    return order == 14 ? 32 : 20;
}
} // namespace

double SpectrumComponent::wallClockMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

SpectrumComponent::SpectrumComponent (SpectrumAnalyzer& mainAnalyzerToUse,
                                      ViewportRange& viewportRangeToUse,
                                      SpectrumDisplayMode& displayModeToUse,
                                      AnnotationModel& annotationModelToUse,
                                      SpectrumAnalyzer& rightAnalyzerToUse,
                                      const std::atomic<int>* analysisSourceToRead,
                                      const float* tiltToRead,
                                      Clock clockToUse)
    : mainAnalyzer (mainAnalyzerToUse)
    , viewportRange (viewportRangeToUse)
    , displayMode (displayModeToUse)
    , annotationModel (annotationModelToUse)
    , rightAnalyzer (rightAnalyzerToUse)
    , analysisSource (analysisSourceToRead)
    , tiltDbPerOctave (tiltToRead)
    , clock (clockToUse != nullptr ? std::move (clockToUse) : Clock (wallClockMs))
{
    setInterceptsMouseClicks (false, false);

    const auto& frame = mainAnalyzer.takeLatestFrame();
    smoothedTrace.assign (frame.levels.size(), floorDb);
    peakTrace.assign (frame.levels.size(), floorDb);
    traceFftSize = frame.fftSize;
    lastSource = (int) currentSource();
    envelopeRestartSecondsLeft = envelopeRestartSeconds; // the traces rise from the floor

    viewportRange.addListener (this);
    displayMode.addListener (this);
    updateFftOrder();
    startTimerHz (ticksPerSecond);
}

SpectrumComponent::~SpectrumComponent()
{
    stopTimer();
    viewportRange.removeListener (this);
    displayMode.removeListener (this);
}

//==============================================================================
SignalSource SpectrumComponent::currentSource() const noexcept
{
    return analysisSource != nullptr ? (SignalSource) analysisSource->load() : SignalSource::stereo;
}

float SpectrumComponent::currentTilt() const noexcept
{
    return tiltDbPerOctave != nullptr ? *tiltDbPerOctave : 0.0f;
}

double SpectrumComponent::analysisSampleRate() const noexcept
{
    return SpectrumBins::effectiveSampleRate (mainAnalyzer.getSampleRate());
}

void SpectrumComponent::timerCallback()
{
    const auto nowMs = clock();
    const auto dtSeconds = lastTickMs.has_value()
                               ? std::clamp ((nowMs - *lastTickMs) / 1000.0, shortestTickSeconds, longestTickSeconds)
                               : firstTickSeconds;
    lastTickMs = nowMs;
    const auto drCoefficient = coefficient (dtSeconds, drWindowSeconds);

    // Frames that arrive during hold are counted here too, so they never count later.
    const auto count = mainAnalyzer.getFrameCount();
    const auto previous = lastFrameCount;
    lastFrameCount = count;
    const auto hopSamples = mainAnalyzer.getFftSize() / 8;
    const auto rate = mainAnalyzer.getSampleRate();
    const auto newFrames = count != previous && hopSamples > 0 && rate > 0.0;
    const auto frames = newFrames ? std::clamp (count - previous, (juce::int64) 1, (juce::int64) maxFramesPerTick) : 0;
    const auto analysedSeconds = (double) hopSamples * (double) frames / (rate > 0.0 ? rate : 1.0);

    if (referenceVisible)
        refreshReferenceModel();

    if (hold)
    {
        repaint();
        return;
    }

    if (const auto source = (int) currentSource(); source != lastSource)
    {
        lastSource = source;
        restartTraces();
    }

    if (newFrames)
        applyFrames (coefficient (analysedSeconds, attackSeconds),
                     coefficient (analysedSeconds, releaseSeconds),
                     coefficient (analysedSeconds, peakFallSeconds));

    updateBands (drCoefficient);
    updateTraceEnvelopes (drCoefficient);

    if (newFrames)
        envelopeRestartSecondsLeft = std::max (0.0, envelopeRestartSecondsLeft - analysedSeconds);

    repaint();
}

void SpectrumComponent::applyFrames (float attack, float release, float peakFall)
{
    const auto source = currentSource();
    const auto& mainFrame = mainAnalyzer.takeLatestFrame();
    const auto binCount = mainFrame.levels.size();
    traceFftSize = mainFrame.fftSize;

    if (smoothedTrace.size() != binCount || peakTrace.size() != binCount)
    {
        // A new FFT order: the traces restart from the floor.
        smoothedTrace.assign (binCount, floorDb);
        peakTrace.assign (binCount, floorDb);
        envelopeRestartSecondsLeft = envelopeRestartSeconds;
    }

    const std::vector<float>* rightLevels = nullptr;

    if (source == SignalSource::stereo)
        if (const auto& rightFrame = rightAnalyzer.takeLatestFrame(); rightFrame.levels.size() == binCount)
            rightLevels = &rightFrame.levels;

    const auto tilt = currentTilt();
    const auto hzPerBin = traceFftSize > 0 ? analysisSampleRate() / traceFftSize : 0.0;

    for (size_t i = 0; i < binCount; ++i)
    {
        auto v = mainFrame.levels[i];

        if (rightLevels != nullptr)
            v = SpectrumBins::powerMeanDb (v, (*rightLevels)[i]);

        if (! juce::exactlyEqual (tilt, 0.0f))
            if (const auto hz = (double) i * hzPerBin; hz > 1.0)
                v += (float) std::log2 (hz / 1000.0) * tilt; // pivots at 1 kHz

        auto& smoothed = smoothedTrace[i];
        smoothed += (v - smoothed) * (v > smoothed ? attack : release);

        // The peak falls faster than the trace releases; it is held at the trace so that it never
        // runs below the line it is the peak of.
        auto& peak = peakTrace[i];
        peak = v > peak ? v : peak + (v - peak) * peakFall;
        peak = std::max (peak, smoothed);
    }
}

void SpectrumComponent::updateBands (float drCoefficient)
{
    const auto bandCount = displayMode.bandCount;

    if (bandCount <= 0)
        return;

    if (bandLevels.size() == (size_t) bandCount)
    {
        recomputeBands();
    }
    else
    {
        for (auto* bands : { &bandLevels, &bandDrMin, &bandDrMax, &bandMaxHold })
            bands->assign ((size_t) bandCount, floorDb);

        recomputeBands();
        bandDrMin = bandLevels;
        bandDrMax = bandLevels;
        bandMaxHold = bandLevels;
    }

    const auto restarting = envelopeRestartSecondsLeft > 0.0;

    for (size_t j = 0; j < bandLevels.size(); ++j)
    {
        const auto level = bandLevels[j];

        if (restarting)
            bandDrMin[j] = bandDrMax[j] = level;
        else
            followEnvelope (level, bandDrMin[j], bandDrMax[j], drCoefficient);

        bandMaxHold[j] = std::max (bandMaxHold[j], level);
    }
}

void SpectrumComponent::updateTraceEnvelopes (float drCoefficient)
{
    if (traceDrMin.size() != smoothedTrace.size() || traceDrMax.size() != smoothedTrace.size())
    {
        traceDrMin = smoothedTrace;
        traceDrMax = smoothedTrace;
    }

    if (envelopeRestartSecondsLeft > 0.0)
    {
        std::copy (smoothedTrace.begin(), smoothedTrace.end(), traceDrMin.begin());
        std::copy (smoothedTrace.begin(), smoothedTrace.end(), traceDrMax.begin());
        return;
    }

    for (size_t i = 0; i < smoothedTrace.size(); ++i)
        followEnvelope (smoothedTrace[i], traceDrMin[i], traceDrMax[i], drCoefficient);
}

void SpectrumComponent::recomputeBands()
{
    const auto bandCount = (int) bandLevels.size();

    if (bandCount < 1 || smoothedTrace.size() < 2 || traceFftSize <= 0)
        return;

    std::fill (bandLevels.begin(), bandLevels.end(), floorDb);

    const auto rate = analysisSampleRate();
    const auto hzPerBin = rate / traceFftSize;
    const auto firstBin = std::max (0, (int) std::floor (SpectrumBins::lowestBandHz / hzPerBin));

    for (auto i = (size_t) firstBin; i < smoothedTrace.size(); ++i)
    {
        const auto hz = (double) i * hzPerBin;

        if (hz > SpectrumBins::highestBandHz)
            break;

        if (hz < SpectrumBins::lowestBandHz)
            continue;

        // The bin's frequency as the float the read-outs take, so that a bin on an edge feeds the
        // bar that a measurement at its frequency reads.
        const auto band = RtaBandLayout::bandNumber ((float) hz, bandCount);
        bandLevels[(size_t) band] = std::max (bandLevels[(size_t) band], smoothedTrace[i]);
    }

    // Narrow low bands can hold no bin; they take the trace at their centre.
    for (int j = 0; j < bandCount; ++j)
        if (bandLevels[(size_t) j] <= floorDb)
            bandLevels[(size_t) j] = SpectrumBins::maxOverBinRange (smoothedTrace,
                                                                    rate,
                                                                    traceFftSize,
                                                                    SpectrumBins::bandLowEdgeHz (j, bandCount),
                                                                    SpectrumBins::bandHighEdgeHz (j, bandCount));
}

void SpectrumComponent::restartTraces()
{
    std::fill (smoothedTrace.begin(), smoothedTrace.end(), floorDb);
    std::fill (peakTrace.begin(), peakTrace.end(), floorDb);
    envelopeRestartSecondsLeft = envelopeRestartSeconds;
}

void SpectrumComponent::resetBandMaxHold()
{
    if (bandMaxHold.size() == bandLevels.size())
        bandMaxHold = bandLevels;
}

//==============================================================================
void SpectrumComponent::viewportRangeChanged()
{
    updateFftOrder();
}

void SpectrumComponent::displayModeChanged()
{
    repaint();
}

void SpectrumComponent::updateFftOrder()
{
    const auto lo = (double) viewportRange.minFreq;
    const auto hi = (double) viewportRange.maxFreq;

    if (! (lo > 0.0) || ! (lo < hi))
        return;

    const auto octaves = std::log2 (hi / lo);
    const auto zoom = octaves > narrowSpanOctaves ? (int) std::lround (std::log2 (defaultSpanOctaves / octaves)) : narrowSpanZoom;
    auto order = baseOrder + zoom;

    // The order at which the bin spacing r / (4 x 2^order) matches the frequency span of one
    // pixel at the left edge, lo x ln (hi / lo) / w.
    const auto widthPx = getWidth() < 2 ? unsizedWidthPx : getWidth();
    const auto rate = mainAnalyzer.getSampleRate();
    const auto spanLn = std::log (hi / lo);

    if (rate > 0.0 && spanLn > 0.0)
        order = std::min (order, (int) std::lround (std::log2 (rate * widthPx / (lo * spanLn) * 0.25)));

    order = std::clamp (order, SpectrumAnalyzer::minOrder, SpectrumAnalyzer::maxOrder);
    mainAnalyzer.setRequestedOrder (order);
    rightAnalyzer.setRequestedOrder (order);
}

void SpectrumComponent::pauseUpdates()
{
    stopTimer();
}

void SpectrumComponent::resumeUpdates()
{
    startTimerHz (ticksPerSecond);
}

void SpectrumComponent::setDrWindowSeconds (float seconds)
{
    drWindowSeconds = std::max (seconds, minimumDrWindowSeconds);
}

void SpectrumComponent::setHold (bool shouldHold)
{
    if (std::exchange (hold, shouldHold) != shouldHold)
        repaint();
}

void SpectrumComponent::setFftColourIndex (int index)
{
    if (std::exchange (fftColourIndex, index) != index)
        repaint();
}

void SpectrumComponent::setBandColourIndex (int index)
{
    if (std::exchange (bandColourIndex, index) != index)
        repaint();
}

//==============================================================================
void SpectrumComponent::setReferenceCurveVisible (bool shouldBeVisible)
{
    if (referenceVisible == shouldBeVisible)
        return;

    referenceVisible = shouldBeVisible;

    if (shouldBeVisible)
    {
        referenceModelKey.order = -1;
        referencePendingKey.order = -1;
        referencePendingCount = 0;
    }
    else
    {
        referenceModel = {};
        std::vector<float>().swap (referenceSweep); // releases the 20 s of samples
        referenceSweepRate = 0.0;
    }

    repaint();
}

void SpectrumComponent::refreshReferenceModel()
{
    const ReferenceKey key{ mainAnalyzer.getCurrentOrder(), mainAnalyzer.getSampleRate() };

    if (! (key.sampleRate > 0.0))
        return;

    if (key == referenceModelKey)
    {
        referencePendingCount = 0;
    }
    else if (! (key == referencePendingKey))
    {
        referencePendingKey = key;
        referencePendingCount = 0;
    }
    else if (++referencePendingCount >= referenceSettleTicks)
    {
        // Built only once the order and rate have stayed put, so a drag across several orders
        // builds just the one it settles on.
        if (! juce::exactlyEqual (referenceSweepRate, key.sampleRate) || referenceSweep.empty())
        {
            referenceSweep = ReferenceSweep::generateReferenceSweep (key.sampleRate);
            referenceSweepRate = key.sampleRate;
        }

        referenceModel = ReferenceSweep::buildReferenceModel (0, key.order, key.sampleRate, referenceSweep, referencePointsForOrder (key.order));
        referenceModelKey = key;
    }
}

//==============================================================================
bool SpectrumComponent::levelsAt (float hz, float& level, float& drMin, float& drMax) const
{
    const auto bandCount = displayMode.bandCount;
    const auto band = (size_t) std::max (0, SpectrumBins::spectrumBandIndex (hz, bandCount));
    const auto fromBands = [&] (const std::vector<float>& bands) { return displayMode.bandsVisible && bandCount > 0 && bands.size() == (size_t) bandCount; };
    const auto rate = mainAnalyzer.getSampleRate();

    level = fromBands (bandLevels) ? bandLevels[band] : SpectrumBins::interpolateBins (smoothedTrace, rate, traceFftSize, hz);
    drMin = fromBands (bandDrMin) ? bandDrMin[band] : SpectrumBins::interpolateBins (traceDrMin, rate, traceFftSize, hz);
    drMax = fromBands (bandDrMax) ? bandDrMax[band] : SpectrumBins::interpolateBins (traceDrMax, rate, traceFftSize, hz);
    return true;
}

bool SpectrumComponent::bandReadoutAt (float hz, float& level, float& drAmount, float& drMin, float& drMax) const
{
    const auto bandCount = (size_t) std::max (0, displayMode.bandCount);

    if (bandCount == 0 || bandLevels.size() != bandCount || bandDrMin.size() != bandCount || bandDrMax.size() != bandCount)
        return false;

    if (! (hz >= SpectrumBins::lowestBandHz && hz <= SpectrumBins::highestBandHz))
        return false;

    const auto band = (size_t) SpectrumBins::spectrumBandIndex (hz, (int) bandCount);
    level = bandLevels[band];
    drMin = bandDrMin[band];
    drMax = bandDrMax[band];
    constexpr auto fullSpreadDb = 12.0f;
    drAmount = std::clamp (std::max (drMax - drMin, 0.0f) / fullSpreadDb, 0.0f, 1.0f);
    return true;
}

bool SpectrumComponent::bandMaxHoldAt (float hz, float& value) const
{
    const auto bandCount = (size_t) std::max (0, displayMode.bandCount);

    if (bandCount == 0 || bandLevels.size() != bandCount || bandMaxHold.size() != bandCount)
        return false;

    if (! (hz >= SpectrumBins::lowestBandHz && hz <= SpectrumBins::highestBandHz))
        return false;

    value = bandMaxHold[(size_t) SpectrumBins::spectrumBandIndex (hz, (int) bandCount)];
    return true;
}
