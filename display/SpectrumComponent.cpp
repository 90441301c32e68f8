/*
 * Drives the live spectrum: a timer samples the main analyzer's frame counter, hands new frames
 * (and the right channel's in stereo) to LiveSpectrum with the tick's elapsed time, and repaints
 * the live layer only when what it draws changes or new frames arrive. Viewport changes set the
 * FFT order both analyzers are asked for; the other listener callbacks only repaint. The reference
 * model is rebuilt on ticks once the analyzer's order and rate have held for a few ticks, and is
 * dropped with its samples when hidden. Hold stops the traces but still lets the reference
 * overlays repaint.
 */
#include "display/SpectrumComponent.h"

#include "document/ReferenceSweep.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The first tick has no earlier tick to measure from; later ticks clamp their measured time to
// 1/240..1/15 s, so a 500 ms stall counts as 1/15 s.
constexpr double firstTickSeconds = 1.0 / 30.0;
constexpr double shortestTickSeconds = 1.0 / 240.0;
constexpr double longestTickSeconds = 1.0 / 15.0;
constexpr float minimumDrWindowSeconds = 0.01f;
// However many frames the analyzer produced since the last tick, at most this many are credited to
// it.
constexpr int maxFramesPerTick = 4;
// Ticks the order and rate must stay unchanged before the reference model is rebuilt.
constexpr int referenceSettleTicks = 3;

// The span of the default range (20100 / 19.9 Hz), in octaves: it gives zoom 0, order 13.
const double defaultSpanOctaves = std::log2 (1010.0503);
constexpr int baseOrder = 13;
constexpr int narrowSpanZoom = 3;
constexpr double narrowSpanOctaves = 0.1;
constexpr int unsizedWidthPx = 800;

// Fewer reference points at higher orders: 48 up to order 13, 32 at 14, 20 above.
int referencePointsForOrder (int order)
{
    if (order <= 13)
        return 48;

    return order == 14 ? 32 : 20;
}
} // namespace

// The clock used when the constructor is given none.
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
    // Mouse events pass through this view and its children to what lies beneath.
    setInterceptsMouseClicks (false, false);

    const auto& frame = mainAnalyzer.takeLatestFrame();
    // The traces take their size from the first frame, and lastSource starts at the current source
    // so the first tick does not restart them.
    live.startTraces (frame.levels.size(), frame.fftSize);
    lastSource = (int) currentSource();

    annotationModel.addListener (this);
    viewportRange.addListener (this);
    displayMode.addListener (this);
    Theme::addListener (this);
    // The analyzers are asked for the viewport's order before the first tick.
    updateFftOrder();
    startTimerHz (ticksPerSecond);
}

SpectrumComponent::~SpectrumComponent()
{
    stopTimer();
    Theme::removeListener (this);
    viewportRange.removeListener (this);
    displayMode.removeListener (this);
    annotationModel.removeListener (this);
}

//==============================================================================
SignalSource SpectrumComponent::currentSource() const noexcept
{
    // Without a source to read the view counts as stereo, and so also takes the right analyzer's
    // frames.
    return analysisSource != nullptr ? (SignalSource) analysisSource->load() : SignalSource::stereo;
}

float SpectrumComponent::currentTilt() const noexcept
{
    return tiltDbPerOctave != nullptr ? *tiltDbPerOctave : 0.0f;
}

void SpectrumComponent::timerCallback()
{
    advanceDisplay();

    if (onDisplayTick)
        onDisplayTick();
}

void SpectrumComponent::advanceDisplay()
{
    const auto nowMs = clock();
    // The first tick assumes 1/30 s; later ones measure from the last tick's time, clamped as
    // above.
    const auto dtSeconds = lastTickMs.has_value()
                               ? std::clamp ((nowMs - *lastTickMs) / 1000.0, shortestTickSeconds, longestTickSeconds)
                               : firstTickSeconds;
    lastTickMs = nowMs;

    // Frames that arrive during hold are counted here too, so they never count later.
    const auto count = mainAnalyzer.getFrameCount();
    const auto previous = lastFrameCount;
    lastFrameCount = count;
    // A frame is one hop of fftSize / 8 samples. A new frame needs a positive hop and rate, so
    // analysedSeconds never divides by zero; a counter that went back still counts as one frame.
    // For example, 7 new frames of an 8192-point FFT at 48000 Hz count as 4, so 4 x 1024 / 48000 =
    // 0.085 s.
    const auto hopSamples = mainAnalyzer.getFftSize() / 8;
    const auto rate = mainAnalyzer.getSampleRate();
    const auto newFrames = count != previous && hopSamples > 0 && rate > 0.0;
    const auto frameCount = newFrames ? std::clamp (count - previous, (juce::int64) 1, (juce::int64) maxFramesPerTick) : 0;

    // Done before the hold check, so the reference settles and rebuilds on hold too.
    const auto referenceRebuilt = referenceVisible && refreshReferenceModel();

    // On hold nothing but the reference overlays can change.
    if (hold)
    {
        repaintLiveLayer (referenceRebuilt);
        return;
    }

    const auto source = currentSource();

    // A source that changed since the last tick restarts the traces from the floor.
    if (std::exchange (lastSource, (int) source) != (int) source)
        live.restartTraces();

    LiveSpectrum::Frames frames;

    if (newFrames)
    {
        const auto& mainFrame = mainAnalyzer.takeLatestFrame();
        // The frames point into the analyzers' latest frames for this tick's call; the right
        // levels are taken only in stereo.
        frames.mainLevels = &mainFrame.levels;
        frames.rightLevels = source == SignalSource::stereo ? &rightAnalyzer.takeLatestFrame().levels : nullptr;
        frames.fftSize = mainFrame.fftSize;
        frames.analysedSeconds = (double) hopSamples * (double) frameCount / rate;
    }

    // Without new frames LiveSpectrum is still ticked, with null frames and this tick's elapsed
    // time.
    live.tick (newFrames ? &frames : nullptr,
               { displayMode.bandCount, rate, currentTilt(), dtSeconds, drWindowSeconds });

    // New frames move the traces; without them only the bars' envelopes and the meters can.
    repaintLiveLayer (newFrames || referenceRebuilt);
}

bool SpectrumComponent::LiveLook::operator== (const LiveLook& other) const noexcept
{
    // Rate and tilt are compared exactly, so any change in them counts as a new look.
    return bandLevels == other.bandLevels && bandDrMin == other.bandDrMin && bandDrMax == other.bandDrMax
           && meterReadouts == other.meterReadouts && juce::exactlyEqual (sampleRateHz, other.sampleRateHz) && source == other.source
           && juce::exactlyEqual (tiltDbPerOctave, other.tiltDbPerOctave) && referenceKey == other.referenceKey;
}

SpectrumComponent::LiveLook SpectrumComponent::currentLiveLook() const
{
    // Everything the live layer draws from, so equal looks at two ticks need no repaint.
    LiveLook look{ live.getBandLevels(), live.getBandDrMin(), live.getBandDrMax(), {}, mainAnalyzer.getSampleRate(), (int) currentSource(), currentTilt(), referenceModelKey };

    for (const auto& reading : shownMeterReadings())
        look.meterReadouts.insert (look.meterReadouts.end(), { reading.level, reading.drMin, reading.drMax });

    return look;
}

std::vector<SpectrumComponent::MeterReading> SpectrumComponent::shownMeterReadings() const
{
    std::vector<MeterReading> readings;

    // With the annotation layers hidden no meter is read, and none counts toward the look.
    if (! annotationModel.layersVisible)
        return readings;

    for (const auto* measurement : annotationModel.measurements)
    {
        if (! measurement->visible)
            continue;

        float level = 0.0f, drMin = 0.0f, drMax = 0.0f;
        levelsAt (measurement->freq, level, drMin, drMax);
        readings.push_back ({ *measurement, level, drMin, drMax });
    }

    return readings;
}

// The traces fall to the floor at once, on hold too, where no new frame would repaint them.
void SpectrumComponent::restartTraces()
{
    live.restartTraces();
    repaintLiveLayer (true);
}

void SpectrumComponent::repaintLiveLayer (bool force)
{
    // The look is built even when forced, so the next comparison starts from what is drawn now.
    auto look = currentLiveLook();

    if (force || ! (look == lastLiveLook))
    {
        lastLiveLook = std::move (look);
        // The area drawn last is taken and emptied here and joined with the current one, so a
        // layer that moved or shrank also has its old pixels repainted.
        repaint (liveLayerArea().getUnion (std::exchange (liveAreaDrawn, {})));
    }
}

//==============================================================================
// Each of these may change what the still layers show; what they depend on is in their key, which
// the next paint compares.
void SpectrumComponent::viewportRangeChanged()
{
    // A new range may need another FFT order before the still layers repaint.
    updateFftOrder();
    repaint();
}

void SpectrumComponent::displayModeChanged() { repaint(); }
void SpectrumComponent::themeChanged() { repaint(); }
void SpectrumComponent::annotationsChanged() { repaint(); }
// A view moved over the editor's background has another backdrop beneath it.
void SpectrumComponent::moved() { repaint(); }
void SpectrumComponent::resized() { repaint(); }

void SpectrumComponent::setBackdropPainter (std::function<void (juce::Graphics&)> paintBackdrop, std::function<int()> revisionOfBackdrop)
{
    backdropPainter = std::move (paintBackdrop);
    backdropRevision = std::move (revisionOfBackdrop);
    // Opaque only with a backdrop painter, which fills the whole area; without one, what lies
    // beneath must show through.
    setOpaque (backdropPainter != nullptr);
    stillLayers.setOpaque (backdropPainter != nullptr);
    repaint();
}

void SpectrumComponent::updateFftOrder()
{
    const auto lo = (double) viewportRange.minFreq;
    const auto hi = (double) viewportRange.maxFreq;

    // Needs 0 < lo < hi (NaN fails too); otherwise the analyzers keep their order.
    if (! (lo > 0.0) || ! (lo < hi))
        return;

    const auto octaves = std::log2 (hi / lo);
    // The default span, about 9.98 octaves, gives zoom 0 and order 13; 100..1000 Hz is 3.32
    // octaves, log2 (9.98 / 3.32) = 1.59 rounds to zoom 2, order 15. Spans of 0.1 octave or less
    // take zoom 3.
    const auto zoom = octaves > narrowSpanOctaves ? (int) std::lround (std::log2 (defaultSpanOctaves / octaves)) : narrowSpanZoom;
    auto order = baseOrder + zoom;

    // The order at which the bin spacing r / (4 x 2^order) matches the frequency span of one
    // pixel at the left edge, lo x ln (hi / lo) / w.
    const auto widthPx = getWidth() < 2 ? unsizedWidthPx : getWidth();
    const auto rate = mainAnalyzer.getSampleRate();
    const auto spanLn = std::log (hi / lo);

    if (rate > 0.0 && spanLn > 0.0)
        order = std::min (order, (int) std::lround (std::log2 (rate * widthPx / (lo * spanLn) * 0.25)));

    // Both analyzers are asked for the same order within SpectrumLimits' range.
    order = std::clamp (order, SpectrumLimits::minFftOrder, SpectrumLimits::maxFftOrder);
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
    // The window is at least 0.01 s.
    drWindowSeconds = std::max (seconds, minimumDrWindowSeconds);
}

void SpectrumComponent::setHold (bool shouldHold)
{
    // Repaints only when the hold state actually changes.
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
        // Order -1 matches no real key, so the model is rebuilt once a key has held: it is
        // recorded as pending on the first tick and built on the fourth.
        referenceModelKey.order = -1;
        referencePendingKey.order = -1;
        referencePendingCount = 0;
    }
    else
    {
        referenceModel = {};
        // Swapping with an empty vector releases the storage, which clear would keep.
        std::vector<float>().swap (referenceSweep); // releases the 20 s of samples
        referenceSweepRate = 0.0;
    }

    repaint();
}

bool SpectrumComponent::refreshReferenceModel()
{
    const ReferenceKey key{ mainAnalyzer.getCurrentOrder(), mainAnalyzer.getSampleRate() };

    // Without a rate nothing is built and the pending count is left as it is.
    if (! (key.sampleRate > 0.0))
        return false;

    if (key == referenceModelKey)
    {
        // Back at the built key: any pending change is abandoned.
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
        // True only on the tick that built a model, which forces the live layer to repaint.
        return true;
    }

    return false;
}

//==============================================================================
bool SpectrumComponent::levelsAt (float hz, float& level, float& drMin, float& drMax) const
{
    // The current band count, band visibility and rate decide where hz is read.
    return live.levelsAt (hz, displayMode.bandCount, displayMode.bandsVisible, mainAnalyzer.getSampleRate(), level, drMin, drMax);
}

bool SpectrumComponent::bandReadoutAt (float hz, float& level, float& drAmount, float& drMin, float& drMax) const
{
    return live.bandReadoutAt (hz, displayMode.bandCount, level, drAmount, drMin, drMax);
}

bool SpectrumComponent::bandMaxHoldAt (float hz, float& value) const
{
    return live.bandMaxHoldAt (hz, displayMode.bandCount, value);
}
