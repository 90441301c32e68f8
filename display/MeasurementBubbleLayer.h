#pragma once

#include "display/MeasurementLookup.h"
#include "document/AnnotationModel.h"
#include "document/ViewportRange.h"

#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The strip along the frequency axis that shows one pill-shaped bubble per visible frequency
// measurement, centred on its frequency and labelled with it. The bubbles are the measurements'
// handles: a left press selects one, a drag moves it along the frequency axis (from band centre
// to band centre while the RTA bars show), a right click deletes it and a double-click asks for
// its note. Presses that miss every bubble fall through to the components beneath, and while
// the document's layers are hidden nothing is drawn and nothing is hit.
//
// The layer reaches 42 px beyond the plot on either side, so that a bubble centre at the
// visible range's lower end lies 42 px from the layer's left edge.
//
// It is buffered in an image (it overlaps the plot, which repaints every tick), so it repaints
// itself on every change it shows, the theme included. Its paint and its mouse find each bubble's
// measurement through a table by id rebuilt with the bubbles, so a paint over n measurements costs
// n lookups of constant time, not n walks along the list. Message thread only.
class MeasurementBubbleLayer : public juce::Component,
                               public AnnotationModel::Listener,
                               public ViewportRange::Listener,
                               public Theme::Listener
{
public:
    struct Bubble
    {
        juce::Uuid measurement;
        juce::Rectangle<float> bounds;
    };

    static constexpr float bubbleWidthPx = 77.0f;
    static constexpr float bubbleHeightPx = 33.0f;
    static constexpr float shadowMarginPx = 4.0f;
    static constexpr float sideMarginPx = 42.0f; // the shadow margin plus half a bubble, rounded down

    MeasurementBubbleLayer (AnnotationModel& modelToShow, ViewportRange& rangeToFollow);
    ~MeasurementBubbleLayer() override;

    // Set by the editor; an unset callback is skipped, an unset bandCount answers 0 and an unset
    // bandsVisible false.
    std::function<void (FrequencyMeasurement*, juce::Point<int>)> onOpenNote;
    std::function<void (const juce::Uuid&)> onSelectMeasurement;
    std::function<int()> bandCount;
    std::function<bool()> bandsVisible;

    // Lays the bubbles out afresh; the editor also calls it when the display mode changed.
    void rebuildBubbles();

    // One per visible measurement, in model order; not clamped to the layer.
    const std::vector<Bubble>& getBubbles() const noexcept { return bubbles; }
    // What the paint and the mouse look the bubbles' measurements up in; tests count its work.
    const MeasurementLookup& getLookup() const noexcept { return lookup; }

    // All that a bubble of these bounds may draw on: its shadow around it and its glow, which
    // reaches below it. A paint skips the bubbles whose area lies outside its clip.
    static juce::Rectangle<int> paintedArea (juce::Rectangle<float> bubble);

    // A bubble's text: the frequency with two decimals in kHz and a "k" from 1000 Hz, else
    // with one decimal in Hz. The switch tests the unrounded value, so 999.96 Hz reads "1000.0".
    static juce::String labelText (float freqHz);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void annotationsChanged() override;
    void viewportRangeChanged() override;
    void themeChanged() override;

private:
    // The first bubble in model order that holds the point, although the last is drawn on top;
    // -1 over none or while the layers are hidden.
    int bubbleIndexAt (juce::Point<float> position) const;

    float usableWidth() const noexcept;
    float frequencyAtPointer (float x) const;
    float draggedFrequency (float x) const;
    void renderShadow();
    void paintBubble (juce::Graphics& g, const Bubble& bubble, const FrequencyMeasurement& measurement, bool dark) const;

    AnnotationModel& model;
    ViewportRange& range;
    std::vector<Bubble> bubbles;
    MeasurementLookup lookup{ model }; // rebuilt with the bubbles
    juce::Image shadowImage;           // the blurred bubble shadow, a bubble plus its margin on every side
    juce::Uuid draggedMeasurement = juce::Uuid::null();
    bool dragStarted = false; // the current drag has pushed its undo state

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeasurementBubbleLayer)
};
