#pragma once

#include "display/AnnotationMapping.h"
#include "display/KeyedStillLayer.h"
#include "display/StrokeEnvelopeCache.h"
#include "display/ToolMode.h"
#include "document/AnnotationModel.h"
#include "document/ViewportRange.h"
#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The transparent layer over the plot where the user works on the annotation document: the
// measure, pencil and select tools, the selection, note requests on double-clicks, the undo and
// redo keys, and the painting of bands, modifications, strokes and the pointer read-out. Strokes
// follow the music through per-stroke envelope caches that a 30 Hz timer refreshes while needed;
// the timer repaints only when what the strokes or the read-out show has moved. The bands with
// their modifications, and the snapshots' strokes, are still layers kept in images with what they
// were drawn from (BandLayerKey, SnapshotStrokesLook), drawn again only when that differs: a
// measurement or a stroke moved draws neither again.
//
// It keeps item Uuids, never item pointers, across document changes. Data it does not own (the
// display's read-outs, the host position, the band count) comes through the query callbacks,
// which the editor installs; an empty callback counts as no answer.
//
// Message thread only, the timer included.
class AnnotationLayer : public juce::Component,
                        public AnnotationModel::Listener,
                        public ViewportRange::Listener,
                        public juce::Timer,
                        public Theme::Listener
{
public:
    AnnotationLayer (AnnotationModel& model, ViewportRange& range);
    ~AnnotationLayer() override;

    //==============================================================================
    // Actions: each is skipped while empty.
    std::function<void (FrequencyMeasurement*, juce::Point<int>)> onOpenMeasurementNote;
    std::function<void()> onMouseDown; // first step of every press, any button and tool
    std::function<void (FreehandStroke*, juce::Point<int>)> onOpenStrokeNote;
    std::function<void (AnnotationSnapshot*, juce::Point<int>)> onOpenSnapshotNote;
    std::function<void()> onSelectionChanged;

    // Queries: an empty one counts as no answer.
    std::function<double()> timelinePosition; // host position in seconds, -1 when unknown
    std::function<bool (float hz, float& level, float& drMin, float& drMax)> levelsAtFrequency;
    std::function<bool (float hz, float& level, float& drAmount, float& drMin, float& drMax)> bandReadoutAtFrequency;
    std::function<int()> visibleBandCount; // RTA band count while the bars show, else 0
    std::function<int()> bandCount;        // RTA band count whether the bars show or not

    //==============================================================================
    void setToolMode (ToolMode mode);
    ToolMode getToolMode() const noexcept { return toolMode; }

    void selectStroke (const juce::Uuid& id);
    void selectMeasurement (const juce::Uuid& id);
    void selectSnapshot (const juce::Uuid& id);
    void clearSelection();

    const juce::Uuid& getSelectedBand() const noexcept { return selectedBand; }
    const juce::Uuid& getSelectedStroke() const noexcept { return selectedStroke; }
    const juce::Uuid& getSelectedSnapshot() const noexcept { return selectedSnapshot; }
    const juce::Uuid& getSelectedMeasurement() const noexcept { return selectedMeasurement; }

    // The drawing mode of new strokes, 0..4; the editor keeps it in step with its options.
    void setDefaultDrawingMode (int mode) noexcept { defaultDrawingMode = mode; }
    int getDefaultDrawingMode() const noexcept { return defaultDrawingMode; }

    // Rebuilds the band-centre strokes when the RTA band count changed since the last call.
    void refreshBandCurves();
    // Copies the live envelopes of the stroke a snapshot copy was made from into the copy, one
    // value per display point of the copy.
    void freezeStrokeEnvelopes (FreehandStroke& copy) const;

    // While set, the timer's repaints wait for the next displayTicked(), so that they land in the
    // frame the display's own tick paints: two 30 Hz timers out of step would otherwise paint the
    // plot twice a display tick. The envelopes still step at the timer's rate. Off by default, for
    // a layer with no display under it.
    void setRepaintsPacedByDisplay (bool shouldWait);
    // The display ticked: the repaint the timer asked for since the last tick is made now.
    void displayTicked();

    // One envelope step for every visible stroke: 18 % of the way toward the band read-out.
    void sampleStrokeEnvelopes();
    StrokeEnvelopeCache& envelopeCacheFor (const FreehandStroke& stroke);
    const StrokeEnvelopeCache* findEnvelopeCache (const juce::Uuid& id) const;

    bool isStrokeInProgress() const noexcept { return strokeInProgress; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // The same picture as paint, with the still layers drawn directly instead of from images.
    void paintUncached (juce::Graphics& g);
    // How often the bands' and the snapshot strokes' images changed, and how many snapshots' strokes
    // were drawn into them in all.
    int getStillLayerRenderCount() const noexcept { return bandLayer.getRenderCount() + snapshotStrokeLayer.getRenderCount(); }
    int getBandLayerRenderCount() const noexcept { return bandLayer.getRenderCount(); }
    int getSnapshotStrokeRenderCount() const noexcept { return snapshotStrokeLayer.getItemRenderCount(); }
    bool keyPressed (const juce::KeyPress& key) override;

    void annotationsChanged() override;
    void viewportRangeChanged() override;
    void timerCallback() override;
    void themeChanged() override;

    //==============================================================================
    static constexpr float measurementHitDistancePx = 8.0f;
    static constexpr float strokeHitDistancePx = 6.0f;
    static constexpr float snapshotHitDistancePx = 8.0f;
    static constexpr float pencilStepPx = 2.0f; // least point spacing and simplification tolerance
    static constexpr float measureToleranceRatio = 0.12f;
    static constexpr float envelopeSmoothing = 0.18f; // share of the distance moved per tick
    static constexpr int timerRateHz = 30;
    static constexpr int noteLabelMaxChars = 24;
    static constexpr float readoutFontHeightPx = 11.0f;
    static constexpr int readoutRowHeightPx = 18;

    // The pointer read-out's lines for the current state; empty while it is not shown.
    juce::StringArray readoutLines() const;
    // The read-out box in layer pixels for the given lines.
    juce::Rectangle<int> readoutBox (const juce::StringArray& lines) const;

    // The first 24 characters of a band note, with "..." when it was longer.
    static juce::String noteLabelText (const juce::String& note);

private:
    AnnotationMapping mapping() const noexcept;

    void setSelection (const juce::Uuid& band, const juce::Uuid& stroke, const juce::Uuid& snapshot, const juce::Uuid& measurement);
    void dropMissingSelection();
    void updateTimer();
    void repaintForTimer (juce::Rectangle<int> area);
    // Brings each of the cache's curves to one value per display point of the stroke.
    static void fitToPoints (StrokeEnvelopeCache& cache, const FreehandStroke& stroke);
    FrequencyMeasurement* addMeasurementAt (juce::Point<float> position);
    void finishStroke();

    FrequencyMeasurement* measurementAtX (float x) const;
    FreehandStroke* strokeAt (juce::Point<float> position) const;
    AnnotationSnapshot* snapshotAt (juce::Point<float> position) const;
    bool snapshotTraceHit (const AnnotationSnapshot& snapshot, juce::Point<float> position) const;
    bool snapshotBarsHit (const AnnotationSnapshot& snapshot, juce::Point<float> position) const;

    void paintLayers (juce::Graphics& g, bool fromImages);

    // What the band layer shows: the bands (the selected one stronger) with their modifications.
    struct BandLook
    {
        juce::Uuid id;
        bool isVolume, selected;
        float value1, value2;
        juce::String note;
        juce::Colour colour;
        bool operator== (const BandLook& other) const noexcept;
    };
    struct ModificationLook
    {
        juce::Uuid bandId;
        float delta;
        bool nearIsValue1;
        juce::String nearText, farText;
        bool operator== (const ModificationLook& other) const noexcept;
    };
    struct BandLayerKey
    {
        AnnotationMapping mapping;
        std::vector<BandLook> bands;
        std::vector<ModificationLook> modifications;
        bool operator== (const BandLayerKey& other) const noexcept;
    };
    BandLayerKey currentBandLayerKey() const;

    // One shown snapshot's strokes, faded at its opacity: copies made at its capture, each known
    // by what it is drawn with (its points by their storage, which nothing changes after the
    // capture; its frozen curves by their identity, kept alive so that no other curve can take
    // their place).
    struct SnapshotStrokeLook
    {
        bool visible;
        int drawingMode;
        juce::Colour colour;
        const void* points;
        size_t pointCount;
        FrozenCurve upper, lower, levelEdge;
        bool operator== (const SnapshotStrokeLook& other) const noexcept;
    };
    struct SnapshotStrokesLook
    {
        std::uint64_t serial;
        int opacityStep;
        std::vector<SnapshotStrokeLook> strokes;
        bool operator== (const SnapshotStrokesLook& other) const noexcept;
    };
    std::vector<const AnnotationSnapshot*> snapshotsWithStrokesShown() const;
    // What the live strokes and the read-out show, to tell whether a tick moved any of it.
    struct LiveLook
    {
        std::vector<StrokeEnvelopeCache> caches;
        juce::uint32 jitterFrame = 0;
        juce::StringArray readout;
        bool operator== (const LiveLook& other) const noexcept;
    };
    LiveLook currentLiveLook() const;
    // Where the live strokes draw in the current state: their points and curves, with a jittered
    // line's whole reach, whatever the jitter frame, widened by the line.
    juce::Rectangle<int> liveStrokeArea() const;

    void paintBands (juce::Graphics& g);
    void paintModifications (juce::Graphics& g);
    void paintStrokes (juce::Graphics& g);
    void paintSnapshotStrokes (juce::Graphics& g, const std::vector<const AnnotationSnapshot*>& snapshots, size_t first);
    void paintReadouts (juce::Graphics& g);

    AnnotationModel& model;
    ViewportRange& range;
    ToolMode toolMode = ToolMode::measure;
    juce::Uuid selectedBand = juce::Uuid::null();
    juce::Uuid selectedStroke = juce::Uuid::null();
    juce::Uuid selectedSnapshot = juce::Uuid::null();
    juce::Uuid selectedMeasurement = juce::Uuid::null();
    bool strokeInProgress = false;
    std::vector<juce::Point<float>> strokePixels; // layer pixels of the stroke being drawn
    int defaultDrawingMode = 0;
    std::vector<StrokeEnvelopeCache> envelopeCaches;
    int lastBandCount = 0;
    juce::Point<float> hoverPosition{ -1.0f, -1.0f };
    bool pressed = false; // a measure or pencil press is held
    bool hoverActive = false;
    KeyedStillLayer<BandLayerKey> bandLayer; // the bands and their modifications
    // The strokes all snapshots hold, each snapshot faded in its own transparency layer, in one
    // image blended once over what lies beneath. Blending the snapshots over it in turn would
    // cost a composite of their area per snapshot; the two orders round apart by a few levels where
    // several snapshots' strokes overlap, and lie equally close to the exact blend.
    KeyedStillLayer<AnnotationMapping, SnapshotStrokesLook> snapshotStrokeLayer;
    LiveLook lastLiveLook;
    // Where paints have drawn live strokes since a tick last asked to repaint them.
    juce::Rectangle<int> strokeAreaDrawn;
    bool timerRepaintsWaitForDisplay = false;
    juce::Rectangle<int> timerRepaintPending; // asked by the timer, not yet made

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnotationLayer)
};
