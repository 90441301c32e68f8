#pragma once

#include "display/LiveSpectrum.h"
#include "display/SpectrumComponentBarImages.h"
#include "display/SpectrumPlotMapping.h"
#include "display/KeyedStillLayer.h"
#include "display/TraceStyle.h"
#include "document/AnnotationModel.h"
#include "document/ReferenceCurveModel.h"
#include "document/SpectrumDisplayMode.h"
#include "document/SpectrumLimits.h"
#include "document/ViewportRange.h"
#include "engine/SpectrumAnalyzer.h"
#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The live analyzer view: a transparent, non-clickable component over the plot. Thirty times a
// second it takes the newest spectra from the analyzers and hands them to its LiveSpectrum, which
// combines them for the stereo source, applies the tilt, smooths them into a trace and a falling
// peak trace and derives the RTA bands with their DR envelopes and held maxima; then it repaints
// when what it shows has changed. It picks the analyzers' FFT order from the visible range, keeps
// the reference sweep's expected response up to date, and answers level read-outs at a frequency.
//
// What lies beneath the live traces (the backdrop the editor paints and the snapshot layers) is
// still: it is drawn once into an image, kept with what it was drawn from (StillLayerKey, one
// SnapshotLook per shown snapshot), and drawn again only when that differs; a snapshot added is
// drawn over the image alone. With a backdrop the view is opaque, so a tick redraws the plot
// without the editor's background beneath it.
//
// Threads: message thread only. It shares with the analyzer threads only what SpectrumAnalyzer
// hands over (frame counter, newest frames, order, FFT size, sample rate, requested order), and
// reads the processor's analysis source through its atomic.
class SpectrumComponent : public juce::Component,
                          public AnnotationModel::Listener,
                          public ViewportRange::Listener,
                          public SpectrumDisplayMode::Listener,
                          public juce::Timer,
                          public Theme::Listener
{
public:
    // The time base of the display ticks in milliseconds: the wall clock in the plug-in, a clock
    // that a test advances by hand elsewhere.
    using Clock = std::function<double()>;
    static double wallClockMs();

    static constexpr float floorDb = SpectrumLimits::floorDb;
    static constexpr int ticksPerSecond = 30;

    SpectrumComponent (SpectrumAnalyzer& mainAnalyzer,
                       ViewportRange& viewportRange,
                       SpectrumDisplayMode& displayMode,
                       AnnotationModel& annotationModel,
                       SpectrumAnalyzer& rightAnalyzer,
                       const std::atomic<int>* analysisSource,
                       const float* tiltDbPerOctave,
                       Clock clock = wallClockMs);
    ~SpectrumComponent() override;

    //==============================================================================
    // One display tick; the timer calls it 30 times a second.
    void timerCallback() override;
    // Called at the end of every display tick, after the view asked for its repaint, so that what
    // the callee repaints lands in the same frame. Empty until the editor installs it.
    std::function<void()> onDisplayTick;
    void viewportRangeChanged() override;
    void displayModeChanged() override;
    void themeChanged() override;
    void updateFftOrder();

    // The annotation document changed: the meters and highlighted bands follow at once, and the
    // snapshot layers where a snapshot changed.
    void annotationsChanged() override;

    // What the editor paints beneath the view, in the view's coordinates, and the revision of what
    // that painter draws, which changes whenever its picture does (the editor rendered its
    // background again); without one the picture never changes. With a painter the view is opaque
    // and keeps that backdrop under its snapshot layers; without one it is transparent.
    void setBackdropPainter (std::function<void (juce::Graphics&)> paintBackdrop, std::function<int()> revisionOfBackdrop = nullptr);

    // Stop the ticks / start them again at 30 per second (the editor, around window resizes).
    void pauseUpdates();
    void resumeUpdates();

    void setDrWindowSeconds (float seconds); // at least 0.01 s
    void setHold (bool shouldHold);
    void setFftColourIndex (int index);
    void setBandColourIndex (int index);
    void setReferenceCurveVisible (bool shouldBeVisible);

    bool isHeld() const noexcept { return hold; }
    float getDrWindowSeconds() const noexcept { return drWindowSeconds; }
    bool isReferenceCurveVisible() const noexcept { return referenceVisible; }
    const ReferenceCurveModel& getReferenceModel() const noexcept { return referenceModel; }

    //==============================================================================
    // Read-outs at a frequency in Hz, for the annotation layer, the layers panel and snapshots.

    // The band's level and DR envelope while the bars are shown and hold the current band count,
    // else the trace and its envelopes interpolated at hz. Always true.
    bool levelsAt (float hz, float& level, float& drMin, float& drMax) const;
    // The band's level, envelope and DR amount (12 dB of spread reads as 1), whether or not the
    // bars are shown; false outside 20..20000 Hz or while the band vectors do not match the count.
    bool bandReadoutAt (float hz, float& level, float& drAmount, float& drMin, float& drMax) const;
    // The band's highest level since the last reset; false as for bandReadoutAt.
    bool bandMaxHoldAt (float hz, float& value) const;

    //==============================================================================
    // What snapshot capture copies and the editor adjusts. The vectors change only in ticks.
    const std::vector<float>& getSmoothedTrace() const noexcept { return live.getSmoothedTrace(); }
    const std::vector<float>& getPeakTrace() const noexcept { return live.getPeakTrace(); }
    int getTraceFftSize() const noexcept { return live.getTraceFftSize(); } // transform size of the traces
    const std::vector<float>& getBandLevels() const noexcept { return live.getBandLevels(); }
    const std::vector<float>& getBandDrMin() const noexcept { return live.getBandDrMin(); }
    const std::vector<float>& getBandDrMax() const noexcept { return live.getBandDrMax(); }
    const std::vector<float>& getBandMaxHold() const noexcept { return live.getBandMaxHold(); }
    const std::vector<float>& getTraceDrMin() const noexcept { return live.getTraceDrMin(); }
    const std::vector<float>& getTraceDrMax() const noexcept { return live.getTraceDrMax(); }

    // For a change of the analysed source: the traces fall to the floor (lengths kept) and rise
    // afresh, and the DR envelopes restart from the levels once the traces have risen. A tick
    // that sees the source change does this by itself.
    void restartTraces();
    // The held band maxima restart from the current band levels (when their lengths agree).
    void resetBandMaxHold() { live.resetBandMaxHold(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    // The same picture as paint, with the still layers drawn directly instead of from their
    // image: what the image must equal.
    void paintUncached (juce::Graphics& g);
    // How often the image of the backdrop and snapshot layers changed, and how many snapshots
    // were drawn into it in all.
    int getStillLayerRenderCount() const noexcept { return stillLayers.getRenderCount(); }
    int getSnapshotRenderCount() const noexcept { return stillLayers.getItemRenderCount(); }

    // The live plot mapping at a given size (the view's own size when painting).
    SpectrumPlotMapping plotMapping (float width, float height) const;
    // One stored snapshot's trace, bars and visible meters in its tint, without the transparency
    // layer that fades it: the painter of the snapshot layers, also for exported images.
    void paintSnapshotContents (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot) const;
    // One stored snapshot alone, faded at its opacity step, with its visible strokes, on a
    // transparent ARGB image: no background, grid or live content. It maps through the live
    // visible range, and its meters follow the live bar settings. A width or height below 1
    // gives a single transparent pixel.
    juce::Image renderSnapshotImage (const AnnotationSnapshot& snapshot, int width, int height) const;

    // The fixed expected trace of the reference sweep, in dB at hz (linear over log frequency).
    static float expectedReferenceTraceDb (float hz);

    // The meter labels: the level with its sign, 2 decimals (1 from 100 dB up); the DR spread,
    // never negative, with 1 decimal and " dB".
    static juce::String meterLevelText (float levelDb);
    static juce::String meterDrText (float drMaxDb, float drMinDb);

private:
    void advanceDisplay(); // the tick's work on the analysis and the view

    struct ReferenceKey
    {
        int order = -1;
        double sampleRate = 0.0;
        bool operator== (const ReferenceKey& other) const noexcept { return order == other.order && juce::exactlyEqual (sampleRate, other.sampleRate); }
    };

    struct BandHighlight
    {
        int band;
        juce::Colour colour;
    };

    // How the bars look this frame: the style of the plain bars (dimmed while a band is lit) and
    // the bands lit for measurements, each in its measurement's colour.
    struct BarLook
    {
        TraceStyle plain;
        std::vector<BandHighlight> highlights;
        TraceStyle styleOf (int band) const;
    };

    struct BarGradients
    {
        juce::ColourGradient base, strong;
    };

    // What the live layer shows beyond the traces, which change only with new frames: the bars'
    // levels and envelopes, the meters' read-outs, and what the reference overlays follow.
    struct LiveLook
    {
        std::vector<float> bandLevels, bandDrMin, bandDrMax, meterReadouts;
        double sampleRateHz = 0.0; // the traces' and bars' bins lie where the rate puts them
        int source = -1;
        float tiltDbPerOctave = 0.0f;
        ReferenceKey referenceKey;
        bool operator== (const LiveLook& other) const noexcept;
    };

    // The frequency of each pixel column's left edge, and of the last column's right edge: the
    // traces' and the reference curves' columns, kept while the width and range stay.
    struct ColumnFrequencies
    {
        float width = -1.0f, minFreq = 0.0f, maxFreq = 0.0f;
        std::vector<float> hz;
    };

    const std::vector<float>& columnFrequencies (const SpectrumPlotMapping& mapping) const;

    SignalSource currentSource() const noexcept;
    float currentTilt() const noexcept;
    // True when it built a new model, which the overlays then show.
    bool refreshReferenceModel();
    LiveLook currentLiveLook() const;
    // The shown measurements' meters, each with its read-out levels: what the live layer draws of them.
    struct MeterReading
    {
        const FrequencyMeasurement& measurement;
        float level, drMin, drMax;
    };
    std::vector<MeterReading> shownMeterReadings() const;
    // Repaints when the live layer's look differs from the one last seen, or when forced: where
    // the live layer draws now and where it was last drawn, not the whole view.
    void repaintLiveLayer (bool force);
    // Where the live layer draws in the current state. Everything in it hangs from a level down
    // to the bottom or sits at one (traces, bars, meters with their labels), so it is the band
    // from its highest level to the bottom; the whole view while the reference overlays show.
    juce::Rectangle<int> liveLayerArea() const;
    // All that the backdrop and the snapshot layers show depends on, beside the snapshots' looks.
    struct StillLayerKey
    {
        bool backdrop = false;
        int backdropRevision = 0;
        juce::Point<int> position; // the backdrop is the editor's, seen from here
        SpectrumPlotMapping mapping;
        bool bandsVisible = false; // the snapshots' meters follow the bar settings
        int bandCount = 0;
        bool operator== (const StillLayerKey& other) const noexcept;
    };

    // What one shown snapshot's layer is drawn from: the snapshot (its serial), its spectra (known
    // by their identity, whose values never change, and kept alive so that no other curve can
    // take their place), tint, opacity, layers and visible meters.
    struct SnapshotLook
    {
        std::uint64_t serial = 0;
        FrozenCurve fft, bands, drMin;
        int bandCount = 0, transformSize = 0, opacityStep = 0;
        double sampleRate = 0.0;
        juce::uint32 colour = 0;
        bool fftShown = false, bandsShown = false;
        std::vector<float> meters; // frequency, level, DR maximum and minimum of each visible meter
        bool operator== (const SnapshotLook& other) const noexcept;
    };

    StillLayerKey currentStillLayerKey (const SpectrumPlotMapping& mapping) const;
    std::vector<const AnnotationSnapshot*> shownSnapshots() const;
    static SnapshotLook lookOf (const AnnotationSnapshot& snapshot);

    void paintLayers (juce::Graphics& g, bool fromImage);
    // The backdrop (when first is 0) and the given snapshots from index first on, each faded in a
    // transparency layer no larger than what it draws.
    void paintStillLayers (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::vector<const AnnotationSnapshot*>& snapshots, size_t first) const;
    // A box around every pixel that paintSnapshotContents draws of the snapshot, in view pixels.
    juce::Rectangle<float> snapshotContentBounds (const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot) const;
    // Bars come from their images when given, else are blended directly.
    void paintLiveLayer (juce::Graphics& g, const SpectrumPlotMapping& mapping, const SpectrumComponentBarImages* bars) const;
    BarLook currentBarLook() const;
    // A bar's base gradient over the plot's height, and the stronger one of its DR part.
    static BarGradients barGradients (const SpectrumPlotMapping& mapping, const TraceStyle& style);
    std::vector<SpectrumComponentBarImages::Bar> barsOf (const SpectrumPlotMapping& mapping, const BarLook& look) const;

    void paintTrace (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::vector<float>& values, const TraceStyle& style) const;
    void paintBands (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::vector<float>& values, const TraceStyle& style, const std::vector<BandHighlight>& skipped, const SpectrumComponentBarImages* bars) const;
    // The smoothed trace's highest level inside the edges of one band of the current count.
    float traceLevelOverBand (int band) const;
    // What one bar fills: its base gradient from its level (or its envelope's low end) down, and
    // with an envelope the strong part between the envelope's ends.
    struct BarFill
    {
        SpectrumComponentBarImages::Kind kind;
        juce::Rectangle<float> rect;
    };
    std::vector<BarFill> barFills (const SpectrumPlotMapping& mapping, int band, std::optional<std::pair<float, float>> envelope) const;
    // The DR envelope a bar is drawn with: a lit band's always, a plain one's while the envelopes
    // cover every band.
    std::optional<std::pair<float, float>> barEnvelope (int band, bool highlighted) const;
    // Every shown bar's base fill this frame, lit bands included.
    std::vector<juce::Rectangle<float>> baseBarFills (const SpectrumPlotMapping& mapping, const BarLook& look) const;
    void paintBandBar (juce::Graphics& g, const SpectrumPlotMapping& mapping, int band, const TraceStyle& style, std::optional<std::pair<float, float>> envelope, const SpectrumComponentBarImages* bars) const;
    void paintHighlightedBand (juce::Graphics& g, const SpectrumPlotMapping& mapping, int band, const TraceStyle& style, const SpectrumComponentBarImages* bars) const;
    void paintSnapshotTrace (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot, const TraceStyle& style) const;
    void paintSnapshotBands (juce::Graphics& g, const SpectrumPlotMapping& mapping, const AnnotationSnapshot& snapshot, const TraceStyle& style) const;
    void paintMeter (juce::Graphics& g, const SpectrumPlotMapping& mapping, float frequency, float level, float drMax, float drMin, bool labels) const;
    void paintMeterAtFrequency (juce::Graphics& g, const SpectrumPlotMapping& mapping, float frequency, float level, float drMax, float drMin, bool labels) const;
    void paintReferencePeakOverlay (juce::Graphics& g, const SpectrumPlotMapping& mapping) const;
    void paintReferenceTraceOverlay (juce::Graphics& g, const SpectrumPlotMapping& mapping, bool fftShown) const;
    // A 3 x 3 px square around the pixel nearest to (x, y), in the current colour.
    static void paintDot (juce::Graphics& g, float x, float y);
    void paintReferenceCurve (juce::Graphics& g, const SpectrumPlotMapping& mapping, const std::function<float (float)>& levelAtHz, const float* dashes, float strokeWidth, juce::Colour colour) const;

    //==============================================================================
    SpectrumAnalyzer& mainAnalyzer;
    ViewportRange& viewportRange;
    SpectrumDisplayMode& displayMode;
    AnnotationModel& annotationModel;
    SpectrumAnalyzer& rightAnalyzer;
    const std::atomic<int>* analysisSource; // the processor's SignalSource, read each tick
    const float* tiltDbPerOctave;           // the processor's tilt, read each tick
    Clock clock;

    LiveSpectrum live; // the traces, bands and envelopes; changed only in ticks
    bool hold = false;
    int fftColourIndex = AnnotationModel::defaultTraceColourIndex;  // item palette
    int bandColourIndex = AnnotationModel::defaultTraceColourIndex; // item palette
    float drWindowSeconds = 3.0f;
    std::optional<double> lastTickMs;
    juce::int64 lastFrameCount = 0;
    int lastSource = 0;

    bool referenceVisible = false;
    ReferenceCurveModel referenceModel;
    ReferenceKey referenceModelKey;
    ReferenceKey referencePendingKey;
    int referencePendingCount = 0;
    std::vector<float> referenceSweep;
    double referenceSweepRate = 0.0;

    std::function<void (juce::Graphics&)> backdropPainter;
    std::function<int()> backdropRevision;
    KeyedStillLayer<StillLayerKey, SnapshotLook> stillLayers; // the backdrop and the snapshot layers
    SpectrumComponentBarImages barImages;                     // the bars' gradients over the still layers
    mutable ColumnFrequencies columnFrequencyCache;           // a cache the painting fills
    LiveLook lastLiveLook;
    // Where paints have drawn the live layer since a tick last asked to repaint it: what the next
    // tick must repaint to clear, whatever made those paints.
    juce::Rectangle<int> liveAreaDrawn;

    // The view takes frames on every tick from construction to destruction, shown or not, so it
    // is a reader of both analyzers for exactly that long: they analyse while an editor exists.
    SpectrumAnalyzer::ScopedReader mainReader{ mainAnalyzer };
    SpectrumAnalyzer::ScopedReader rightReader{ rightAnalyzer };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
