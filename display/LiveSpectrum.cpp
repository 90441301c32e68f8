#include "display/LiveSpectrum.h"

#include "display/SpectrumBins.h"
#include "document/RtaBandLayout.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double attackSeconds = 0.09;
constexpr double releaseSeconds = 0.65;
constexpr double peakFallSeconds = 0.4;
constexpr float fullDrSpreadDb = 12.0f;

// Seven attack time constants: a trace restarted from the floor is then within 0.1 % of its
// level, so the envelopes can follow it on their own again without a visible step.
constexpr double envelopeRestartSeconds = 7.0 * attackSeconds;

// A level follows upward and downward at once; the envelopes approach it by d.
void followEnvelope (float level, float& low, float& high, float d)
{
    high = level > high ? level : high + (level - high) * d;
    low = level < low ? level : low + (level - low) * d;

    if (low > high)
        low = high = level;
}

bool inBandSpan (float hz)
{
    return hz >= RtaBandLayout::lowestHz && hz <= RtaBandLayout::highestHz;
}

bool holdsBands (const std::vector<float>& bands, int bandCount)
{
    return bandCount > 0 && bands.size() == (size_t) bandCount;
}
} // namespace

float LiveSpectrum::coefficient (double seconds, double timeConstantSeconds)
{
    return (float) (1.0 - std::exp (-seconds / timeConstantSeconds));
}

void LiveSpectrum::startTraces (size_t binCount, int fftSize)
{
    smoothedTrace.assign (binCount, floorDb);
    peakTrace.assign (binCount, floorDb);
    traceFftSize = fftSize;
    envelopeRestartSecondsLeft = envelopeRestartSeconds;
}

void LiveSpectrum::tick (const Frames* frames, const Settings& settings)
{
    const auto drCoefficient = coefficient (settings.tickSeconds, settings.drWindowSeconds);

    if (frames != nullptr && frames->mainLevels != nullptr)
        applyFrames (*frames, settings.sampleRateHz, settings.tiltDbPerOctave);

    updateBands (settings.bandCount, settings.sampleRateHz, drCoefficient);
    updateTraceEnvelopes (drCoefficient);

    // Counted after the envelopes of this tick, which still follow the levels exactly.
    if (frames != nullptr && frames->mainLevels != nullptr)
        envelopeRestartSecondsLeft = std::max (0.0, envelopeRestartSecondsLeft - frames->analysedSeconds);
}

void LiveSpectrum::applyFrames (const Frames& frames, double sampleRateHz, float tiltDbPerOctave)
{
    const auto& mainLevels = *frames.mainLevels;
    const auto binCount = mainLevels.size();
    traceFftSize = frames.fftSize;

    if (smoothedTrace.size() != binCount || peakTrace.size() != binCount)
    {
        // A new FFT order: the traces restart from the floor.
        smoothedTrace.assign (binCount, floorDb);
        peakTrace.assign (binCount, floorDb);
        envelopeRestartSecondsLeft = envelopeRestartSeconds;
    }

    const auto* rightLevels = frames.rightLevels != nullptr && frames.rightLevels->size() == binCount ? frames.rightLevels : nullptr;
    const auto attack = coefficient (frames.analysedSeconds, attackSeconds);
    const auto release = coefficient (frames.analysedSeconds, releaseSeconds);
    const auto peakFall = coefficient (frames.analysedSeconds, peakFallSeconds);
    const auto hzPerBin = traceFftSize > 0 ? SpectrumBins::effectiveSampleRate (sampleRateHz) / traceFftSize : 0.0;

    for (size_t i = 0; i < binCount; ++i)
    {
        auto v = mainLevels[i];

        if (rightLevels != nullptr)
            v = SpectrumBins::powerMeanDb (v, (*rightLevels)[i]);

        if (! juce::exactlyEqual (tiltDbPerOctave, 0.0f))
            if (const auto hz = (double) i * hzPerBin; hz > 1.0)
                v += (float) std::log2 (hz / 1000.0) * tiltDbPerOctave; // pivots at 1 kHz

        auto& smoothed = smoothedTrace[i];
        smoothed += (v - smoothed) * (v > smoothed ? attack : release);

        // The peak falls faster than the trace releases; it is held at the trace so that it never
        // runs below the line it is the peak of.
        auto& peak = peakTrace[i];
        peak = v > peak ? v : peak + (v - peak) * peakFall;
        peak = std::max (peak, smoothed);
    }
}

void LiveSpectrum::updateBands (int bandCount, double sampleRateHz, float drCoefficient)
{
    if (bandCount <= 0)
        return;

    if (bandLevels.size() == (size_t) bandCount)
    {
        recomputeBands (sampleRateHz);
    }
    else
    {
        for (auto* bands : { &bandLevels, &bandDrMin, &bandDrMax, &bandMaxHold })
            bands->assign ((size_t) bandCount, floorDb);

        recomputeBands (sampleRateHz);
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

void LiveSpectrum::updateTraceEnvelopes (float drCoefficient)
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

void LiveSpectrum::recomputeBands (double sampleRateHz)
{
    const auto bandCount = (int) bandLevels.size();

    if (bandCount < 1 || smoothedTrace.size() < 2 || traceFftSize <= 0)
        return;

    std::fill (bandLevels.begin(), bandLevels.end(), floorDb);

    const auto rate = SpectrumBins::effectiveSampleRate (sampleRateHz);
    const auto hzPerBin = rate / traceFftSize;
    const auto firstBin = std::max (0, (int) std::floor (RtaBandLayout::lowestHz / hzPerBin));

    // The bins rise in frequency, so their bands follow from walking up the edges, with no
    // logarithm per bin (up to 131073 bins a tick). A bin's frequency is taken as the float the
    // read-outs take, and a band holds the floats from its low edge up to its high edge, as in
    // RtaBandLayout::bandNumber: a bin on an edge feeds the bar that a measurement there reads.
    auto band = 0;
    auto bandEndHz = RtaBandLayout::highEdgeHz (band, bandCount);

    for (auto i = (size_t) firstBin; i < smoothedTrace.size(); ++i)
    {
        const auto hz = (double) i * hzPerBin;

        if (hz > RtaBandLayout::highestHz)
            break;

        if (hz < RtaBandLayout::lowestHz)
            continue;

        while (band < bandCount - 1 && (float) hz >= bandEndHz)
            bandEndHz = RtaBandLayout::highEdgeHz (++band, bandCount);

        bandLevels[(size_t) band] = std::max (bandLevels[(size_t) band], smoothedTrace[i]);
    }

    // Narrow low bands can hold no bin; they take the trace at their centre.
    for (int j = 0; j < bandCount; ++j)
        if (bandLevels[(size_t) j] <= floorDb)
            bandLevels[(size_t) j] = SpectrumBins::maxOverBinRange (smoothedTrace,
                                                                    rate,
                                                                    traceFftSize,
                                                                    RtaBandLayout::lowEdgeHz (j, bandCount),
                                                                    RtaBandLayout::highEdgeHz (j, bandCount));
}

void LiveSpectrum::restartTraces()
{
    std::fill (smoothedTrace.begin(), smoothedTrace.end(), floorDb);
    std::fill (peakTrace.begin(), peakTrace.end(), floorDb);
    envelopeRestartSecondsLeft = envelopeRestartSeconds;
}

void LiveSpectrum::resetBandMaxHold()
{
    if (bandMaxHold.size() == bandLevels.size())
        bandMaxHold = bandLevels;
}

//==============================================================================
bool LiveSpectrum::levelsAt (float hz, int bandCount, bool fromBands, double sampleRateHz, float& level, float& drMin, float& drMax) const
{
    const auto band = (size_t) std::max (0, RtaBandLayout::bandNumber (hz, bandCount));
    const auto useBands = [&] (const std::vector<float>& bands) { return fromBands && holdsBands (bands, bandCount); };

    level = useBands (bandLevels) ? bandLevels[band] : SpectrumBins::interpolateBins (smoothedTrace, sampleRateHz, traceFftSize, hz);
    drMin = useBands (bandDrMin) ? bandDrMin[band] : SpectrumBins::interpolateBins (traceDrMin, sampleRateHz, traceFftSize, hz);
    drMax = useBands (bandDrMax) ? bandDrMax[band] : SpectrumBins::interpolateBins (traceDrMax, sampleRateHz, traceFftSize, hz);
    return true;
}

bool LiveSpectrum::bandReadoutAt (float hz, int bandCount, float& level, float& drAmount, float& drMin, float& drMax) const
{
    if (! holdsBands (bandLevels, bandCount) || ! holdsBands (bandDrMin, bandCount) || ! holdsBands (bandDrMax, bandCount) || ! inBandSpan (hz))
        return false;

    const auto band = (size_t) RtaBandLayout::bandNumber (hz, bandCount);
    level = bandLevels[band];
    drMin = bandDrMin[band];
    drMax = bandDrMax[band];
    drAmount = std::clamp (std::max (drMax - drMin, 0.0f) / fullDrSpreadDb, 0.0f, 1.0f);
    return true;
}

bool LiveSpectrum::bandMaxHoldAt (float hz, int bandCount, float& value) const
{
    if (! holdsBands (bandLevels, bandCount) || ! holdsBands (bandMaxHold, bandCount) || ! inBandSpan (hz))
        return false;

    value = bandMaxHold[(size_t) RtaBandLayout::bandNumber (hz, bandCount)];
    return true;
}
