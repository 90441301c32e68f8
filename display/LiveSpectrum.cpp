#include "display/LiveSpectrum.h"

#include "display/SpectrumBins.h"
#include "document/RtaBandLayout.h"
#include "engine/DecibelVectors.h"
#include "engine/VectorClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

// A level follows upward and downward at once; the envelopes approach it by d. Written as minima,
// maxima and a select of values computed on both sides, so that the loop over the bins vectorises:
// an envelope moved by d stays between its old value and the level, so the level is the higher
// (the lower) of the two exactly when it lies above (below) the envelope.
void followEnvelope (float level, float& low, float& high, float d)
{
    const auto followedHigh = std::max (level, high + (level - high) * d);
    const auto followedLow = std::min (level, low + (level - low) * d);
    const auto crossed = followedLow > followedHigh;
    high = crossed ? level : followedHigh;
    low = crossed ? level : followedLow;
}

// The loops over every bin of the traces (up to 131073 a tick), vectorised, and for AVX2 as well
// where the processor has it; inlined into each clone.
QUELVISTO_CLONE_BODY void followEnvelopesLoop (const float* levels, float* low, float* high, size_t count, float d) noexcept
{
    for (size_t i = 0; i < count; ++i)
        followEnvelope (levels[i], low[i], high[i], d);
}

QUELVISTO_CLONE_BODY void smoothLevelsLoop (const float* levels, float* smoothed, float* peaks, size_t count, LiveSpectrum::Smoothing smoothing) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto v = levels[i];
        const auto trace = smoothed[i] + (v - smoothed[i]) * (v > smoothed[i] ? smoothing.attack : smoothing.release);
        smoothed[i] = trace;

        // The peak takes a higher level at once and otherwise falls toward it, faster than the
        // trace releases (a maximum, as in followEnvelope); it is held at the trace so that it
        // never runs below the line it is the peak of. Two maxima, not one of a list: the list's
        // loop, inlined into the clones, left a branch that kept this loop from vectorising.
        peaks[i] = std::max (std::max (v, peaks[i] + (v - peaks[i]) * smoothing.peakFall), trace);
    }
}

QUELVISTO_WITH_AVX2_CLONE
void followEnvelopes (const float* levels, float* low, float* high, size_t count, float d) noexcept
{
    followEnvelopesLoop (levels, low, high, count, d);
}

QUELVISTO_WITH_AVX2_CLONE
void smoothLevels (const float* levels, float* smoothed, float* peaks, size_t count, LiveSpectrum::Smoothing smoothing) noexcept
{
    smoothLevelsLoop (levels, smoothed, peaks, count, smoothing);
}

void plainFollowEnvelopes (const float* levels, float* low, float* high, size_t count, float d) noexcept
{
    followEnvelopesLoop (levels, low, high, count, d);
}

void plainSmoothLevels (const float* levels, float* smoothed, float* peaks, size_t count, LiveSpectrum::Smoothing smoothing) noexcept
{
    smoothLevelsLoop (levels, smoothed, peaks, count, smoothing);
}

#if QUELVISTO_HAS_AVX2_CLONE
QUELVISTO_FOR_AVX2 void avx2FollowEnvelopes (const float* levels, float* low, float* high, size_t count, float d) noexcept
{
    followEnvelopesLoop (levels, low, high, count, d);
}

QUELVISTO_FOR_AVX2 void avx2SmoothLevels (const float* levels, float* smoothed, float* peaks, size_t count, LiveSpectrum::Smoothing smoothing) noexcept
{
    smoothLevelsLoop (levels, smoothed, peaks, count, smoothing);
}
#endif

// The first of the bins 0..count - 1 at which a condition that holds from some bin on holds, or
// count when it holds at none.
template <typename Condition>
size_t firstBinWhere (size_t count, Condition holds)
{
    size_t low = 0, high = count;

    while (low < high)
    {
        const auto middle = low + (high - low) / 2;

        if (holds (middle))
            high = middle;
        else
            low = middle + 1;
    }

    return low;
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

std::vector<LiveSpectrum::TraceLoopClone> LiveSpectrum::traceLoopClones()
{
    return
    {
        { "plain", true, plainSmoothLevels, plainFollowEnvelopes },
#if QUELVISTO_HAS_AVX2_CLONE
            { QUELVISTO_AVX2_CLONE_TARGET, QUELVISTO_AVX2_CLONE_RUNS_HERE, avx2SmoothLevels, avx2FollowEnvelopes },
#endif
    };
}

void LiveSpectrum::startTraces (size_t binCount, int fftSize)
{
    smoothedTrace.assign (binCount, floorDb);
    peakTrace.assign (binCount, floorDb);
    traceFftSize = fftSize;
    envelopeRestartSecondsLeft = envelopeRestartSeconds;
    tracesChanged();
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
    const auto tilted = ! juce::exactlyEqual (tiltDbPerOctave, 0.0f);
    const auto* levels = mainLevels.data();
    if (rightLevels != nullptr || tilted)
        frameLevels.resize (binCount);

    if (rightLevels != nullptr)
    {
        DecibelVectors::powerMeans (levels, rightLevels->data(), frameLevels.data(), (int) binCount, floorDb);
        levels = frameLevels.data();
    }

    if (tilted)
    {
        const auto& offsets = tiltOffsetsFor (binCount, sampleRateHz, tiltDbPerOctave);

        for (size_t i = 0; i < binCount; ++i)
            frameLevels[i] = levels[i] + offsets[i];

        levels = frameLevels.data();
    }

    smoothTraces (levels,
                  coefficient (frames.analysedSeconds, attackSeconds),
                  coefficient (frames.analysedSeconds, releaseSeconds),
                  coefficient (frames.analysedSeconds, peakFallSeconds));
}

bool LiveSpectrum::TiltKey::operator== (const TiltKey& other) const noexcept
{
    return binCount == other.binCount && fftSize == other.fftSize
           && juce::exactlyEqual (sampleRateHz, other.sampleRateHz)
           && juce::exactlyEqual (tiltDbPerOctave, other.tiltDbPerOctave);
}

const std::vector<float>& LiveSpectrum::tiltOffsetsFor (size_t binCount, double sampleRateHz, float tiltDbPerOctave)
{
    const TiltKey key{ binCount, traceFftSize, sampleRateHz, tiltDbPerOctave };

    if (key == tiltKey && tiltOffsetsDb.size() == binCount)
        return tiltOffsetsDb;

    tiltKey = key;
    tiltOffsetsDb.assign (binCount, 0.0f);
    const auto hzPerBin = traceFftSize > 0 ? SpectrumBins::effectiveSampleRate (sampleRateHz) / traceFftSize : 0.0;

    for (size_t i = 0; i < binCount; ++i)
        if (const auto hz = (double) i * hzPerBin; hz > 1.0)
            tiltOffsetsDb[i] = (float) std::log2 (hz / 1000.0) * tiltDbPerOctave; // pivots at 1 kHz

    return tiltOffsetsDb;
}

void LiveSpectrum::smoothTraces (const float* levels, float attack, float release, float peakFall)
{
    smoothLevels (levels, smoothedTrace.data(), peakTrace.data(), smoothedTrace.size(), { attack, release, peakFall });
    tracesChanged();
}

void LiveSpectrum::tracesChanged()
{
    const auto highestOf = [] (const std::vector<float>& trace) {
        return trace.empty() ? floorDb : SpectrumBins::highestOf (trace.data(), (int) trace.size());
    };

    highestSmoothedDb = highestOf (smoothedTrace);
    highestPeakDb = highestOf (peakTrace);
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

    followEnvelopes (smoothedTrace.data(), traceDrMin.data(), traceDrMax.data(), smoothedTrace.size(), drCoefficient);
}

void LiveSpectrum::recomputeBands (double sampleRateHz)
{
    const auto bandCount = (int) bandLevels.size();

    if (bandCount < 1 || smoothedTrace.size() < 2 || traceFftSize <= 0)
        return;

    const auto rate = SpectrumBins::effectiveSampleRate (sampleRateHz);
    const auto hzPerBin = rate / traceFftSize;
    const auto binCount = smoothedTrace.size();
    const auto hzOf = [hzPerBin] (size_t bin) { return (double) bin * hzPerBin; };

    // The bins rise in frequency, so each band holds one run of them, found by its edges with no
    // logarithm per bin (up to 131073 bins a tick), and its level is the run's maximum in one
    // vectorised pass. A bin's frequency is taken as the float the read-outs take, and a band
    // holds the floats from its low edge up to its high edge, as in RtaBandLayout::bandNumber: a
    // bin on an edge feeds the bar that a measurement there reads.
    auto runBegin = firstBinWhere (binCount, [&] (size_t bin) { return hzOf (bin) >= RtaBandLayout::lowestHz; });
    const auto runsEnd = std::max (runBegin, firstBinWhere (binCount, [&] (size_t bin) { return hzOf (bin) > RtaBandLayout::highestHz; }));

    for (int j = 0; j < bandCount; ++j)
    {
        const auto highEdgeHz = RtaBandLayout::highEdgeHz (j, bandCount);
        const auto runEnd = j == bandCount - 1 ? runsEnd
                                               : std::clamp (firstBinWhere (binCount, [&] (size_t bin) { return (float) hzOf (bin) >= highEdgeHz; }), runBegin, runsEnd);

        bandLevels[(size_t) j] = runEnd > runBegin ? juce::FloatVectorOperations::findMaximum (smoothedTrace.data() + runBegin, runEnd - runBegin)
                                                   : floorDb;
        runBegin = runEnd;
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
    tracesChanged();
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
