#include "document/ReferenceSweep.h"

#include "engine/SpectrumFrameBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double silentGain = 1.0e-9;

// The right channel is the left one times this factor.
double rightChannelFactor (int variant)
{
    switch (variant)
    {
        case 1: return -1.0;
        case 2: return 0.0;
        default: return 1.0;
    }
}

// Level of a source of the given gain, from the level of the left channel's frame. That level is
// already floored at -100 dB; as no gain exceeds 1, flooring before the gain changes nothing.
float sourceLevelDb (double frameLevelDb, double gain)
{
    if (gain <= silentGain)
        return ReferenceCurveModel::noLevelDb;

    return (float) std::max ((double) ReferenceCurveModel::noLevelDb, frameLevelDb + 20.0 * std::log10 (gain));
}

bool canBuild (int order, double sampleRateHz, const std::vector<float>& sweep, int points)
{
    using namespace ReferenceSweep;

    return std::isfinite (sampleRateHz) && sampleRateHz > 0.0 && points >= minPoints
           && order >= minOrder && order <= maxOrder && (size_t) (1 << order) < sweep.size();
}
} // namespace

namespace ReferenceSweep
{
std::vector<float> generateReferenceSweep (double sampleRateHz)
{
    if (! std::isfinite (sampleRateHz) || sampleRateHz <= 0.0)
        return {};

    const auto sampleCount = std::llrint (sweepLengthSeconds * sampleRateHz);

    if (sampleCount < 1)
        return {};

    // x(t) = sin (2 pi f1 T / ln (f2 / f1) x (exp (t / T x ln (f2 / f1)) - 1)): the phase rate
    // starts at f1 and grows exponentially to f2 at t = T.
    const auto logRatio = std::log (endFrequencyHz / startFrequencyHz);
    const auto phaseScale = juce::MathConstants<double>::twoPi * startFrequencyHz * sweepLengthSeconds / logRatio;

    std::vector<float> sweep ((size_t) sampleCount);

    for (size_t k = 0; k < sweep.size(); ++k)
    {
        const auto timeSeconds = (double) k / sampleRateHz;
        const auto phase = (std::exp (timeSeconds / sweepLengthSeconds * logRatio) - 1.0) * phaseScale;
        sweep[k] = (float) std::sin (phase);
    }

    return sweep;
}

double referenceSourceGain (SignalSource source, int variant)
{
    const auto a = rightChannelFactor (variant);

    switch (source)
    {
        case SignalSource::left: return 1.0;
        case SignalSource::right: return std::abs (a);
        case SignalSource::mid: return std::abs (a + 1.0) * 0.5;
        case SignalSource::side: return std::abs (1.0 - a) * 0.5;
        case SignalSource::stereo: return std::sqrt ((a * a + 1.0) * 0.5);
    }

    return 0.0;
}

ReferenceCurveModel buildReferenceModel (int variant,
                                         int order,
                                         double sampleRateHz,
                                         const std::vector<float>& sweep,
                                         int points)
{
    ReferenceCurveModel model;
    model.order = order;
    model.variant = variant;

    if (! canBuild (order, sampleRateHz, sweep, points))
        return model;

    SpectrumFrameBuilder analysis (order);
    const auto frameLength = (long long) analysis.getFrameLength();
    const auto lastStart = (long long) sweep.size() - frameLength;
    const auto frequencyRatio = endFrequencyHz / startFrequencyHz;
    const auto logRatio = std::log (frequencyRatio);

    std::array<double, signalSourceCount> gains{};
    for (int s = 0; s < signalSourceCount; ++s)
        gains[(size_t) s] = referenceSourceGain ((SignalSource) s, variant);

    model.frequenciesHz.reserve ((size_t) points);
    for (auto& levels : model.levelsDb)
        levels.reserve ((size_t) points);

    for (int i = 0; i < points; ++i)
    {
        const auto frequencyHz = startFrequencyHz * std::pow (frequencyRatio, (double) i / (points - 1));

        // The frame is centred on the sample at which the sweep passes the frequency; near
        // either end of the sweep the first or last full frame stands in.
        const auto passingTimeSeconds = sweepLengthSeconds * std::log (frequencyHz / startFrequencyHz) / logRatio;
        const auto centreSample = passingTimeSeconds * sampleRateHz;
        const auto start = std::clamp (std::llrint (centreSample - (double) frameLength / 2), 0LL, lastStart);

        analysis.transformSingleFrame (sweep.data() + start);
        const auto frameLevelDb = (double) analysis.peakLevelDb();

        model.frequenciesHz.push_back ((float) frequencyHz);

        for (size_t s = 0; s < gains.size(); ++s)
            model.levelsDb[s].push_back (sourceLevelDb (frameLevelDb, gains[s]));
    }

    for (size_t s = 0; s < gains.size(); ++s)
        model.silent[s] = gains[s] <= silentGain;

    model.hasData = ! model.frequenciesHz.empty();
    return model;
}
} // namespace ReferenceSweep
