#include "plugin/AnalyzerProbe.h"

#include "engine/SpectrumAnalyzer.h"

#include <cstring>

namespace
{
bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}
} // namespace

AnalyzerProbe::AnalyzerProbe (const juce::AudioProcessor& ownerIn, SpectrumAnalyzer& mainAnalyzerIn, SpectrumAnalyzer& rightAnalyzerIn)
    : owner (ownerIn)
    , mainAnalyzer (mainAnalyzerIn)
    , rightAnalyzer (rightAnalyzerIn)
{
}

int32_t AnalyzerProbe::queryIAudioProcessor (const Steinberg::TUID queriedId, void** obj)
{
    // Only the probe's own ID: answering FUnknown here would hand the host this object in place
    // of the wrapper's component.
    if (! sameId (queriedId, IAnalyzerProbe::IID::toTUID()))
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // The wrapper passes this pointer on without adding a reference itself.
    addRef();
    *obj = static_cast<IAnalyzerProbe*> (this);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API AnalyzerProbe::queryInterface (const Steinberg::TUID queriedId, void** obj)
{
    if (sameId (queriedId, IAnalyzerProbe::IID::toTUID()) || sameId (queriedId, Steinberg::FUnknown_iid))
    {
        addRef();
        *obj = static_cast<IAnalyzerProbe*> (this);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API AnalyzerProbe::addRef()
{
    const auto held = hostReferences.fetch_add (1) + 1;

    if (held == 1)
        for (auto* analyzer : { &mainAnalyzer, &rightAnalyzer })
            analyzer->addReader();

    return held;
}

Steinberg::uint32 PLUGIN_API AnalyzerProbe::release()
{
    // The processor owns the probe: the last release only ends the host's reading.
    const auto held = hostReferences.fetch_sub (1) - 1;

    if (held == 0)
        for (auto* analyzer : { &mainAnalyzer, &rightAnalyzer })
            analyzer->removeReader();

    return held;
}

SpectrumAnalyzer* AnalyzerProbe::analyzerAt (Steinberg::int32 analyzerIndex) const noexcept
{
    if (analyzerIndex == 0)
        return &mainAnalyzer;
    if (analyzerIndex == 1)
        return &rightAnalyzer;
    return nullptr;
}

Steinberg::int64 PLUGIN_API AnalyzerProbe::getFrameCount (Steinberg::int32 analyzerIndex)
{
    if (const auto* analyzer = analyzerAt (analyzerIndex))
        return analyzer->getFrameCount();

    return -1;
}

Steinberg::tresult PLUGIN_API AnalyzerProbe::getPeak (Steinberg::int32 analyzerIndex, double* frequencyHz, double* levelDb)
{
    auto* analyzer = analyzerAt (analyzerIndex);

    if (analyzer == nullptr || frequencyHz == nullptr || levelDb == nullptr)
        return Steinberg::kInvalidArgument;

    // The analyzer's frames have one reader; while an editor is open that is its display.
    const auto frameCount = analyzer->getFrameCount();

    if (owner.getActiveEditor() != nullptr || frameCount == 0)
        return Steinberg::kResultFalse;

    // The frame taken when the count was read is at least as new as the counted one, so while the
    // count stands no newer frame can be waiting.
    auto& peak = lastPeaks[(size_t) analyzerIndex];

    if (peak.frameCount != frameCount)
        peak = findPeak (*analyzer, frameCount);

    if (peak.fftSize <= 0)
        return Steinberg::kResultFalse;

    *frequencyHz = peak.bin * analyzer->getSampleRate() / (double) peak.fftSize;
    *levelDb = peak.levelDb;
    return Steinberg::kResultOk;
}

AnalyzerProbe::FramePeak AnalyzerProbe::findPeak (SpectrumAnalyzer& analyzer, juce::int64 frameCount) noexcept
{
    FramePeak peak;
    peak.frameCount = frameCount;

    const auto& frame = analyzer.takeLatestFrame();
    const auto& levels = frame.levels;

    if (levels.empty() || frame.fftSize <= 0)
        return peak;

    const auto peakBin = frame.loudestBin();

    // A parabola through the peak and its neighbours places a tone between bins.
    auto offsetBins = 0.0;
    auto peakDb = (double) levels[peakBin];

    if (peakBin > 0 && peakBin + 1 < levels.size())
    {
        const auto below = (double) levels[peakBin - 1];
        const auto above = (double) levels[peakBin + 1];
        const auto curvature = below - 2.0 * peakDb + above;

        if (curvature < 0.0)
        {
            offsetBins = 0.5 * (below - above) / curvature;
            peakDb -= 0.25 * (below - above) * offsetBins;
        }
    }

    peak.bin = (double) peakBin + offsetBins;
    peak.levelDb = peakDb;
    peak.fftSize = frame.fftSize;
    return peak;
}
