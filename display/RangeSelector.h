#pragma once

#include "document/ViewportRange.h"
#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The axis bar beside the plot: it labels one axis and edits one half of the visible range.
// Over the bar's full limits a pill shows where the visible range lies; its rounded ends are
// handles that move one end of the range, its middle moves both ends together, and a
// double-click anywhere restores the full view. Tick labels are placed over the visible range,
// so that they line up with the plot, and thinned in list order so that none overlap.
//
// Axis 0 is the horizontal frequency bar (minFreq and maxFreq), axis 1 the vertical level bar
// (minDB and maxDB), whose values grow upward. The range's own setters clamp and notify; the
// selector repaints when the range or the theme changes.
//
// Message thread only.
class RangeSelector : public juce::Component, private ViewportRange::Listener, private Theme::Listener
{
public:
    struct Tick
    {
        float value = 0.0f; // in the axis' unit, Hz or dB
        juce::String text;
        float weight = 1.0f; // emphasis 0..1: the label's alpha factor
    };

    enum DragZone
    {
        noZone = 0,
        lowHandle = 1,
        highHandle = 2,
        span = 3
    };

    static constexpr float handleReachPx = 6.0f; // how far a handle reaches into the span
    static constexpr float labelFontHeightPx = 9.0f;
    static constexpr float emphasisedFactor = 1.0f;
    static constexpr float dimmedFactor = 0.25f; // labels and marks away from the pill
    static constexpr float labelShadowAlpha = 0.4f;
    static constexpr float frequencyLabelGapPx = 4.0f;
    static constexpr float levelLabelGapPx = 3.0f;

    // axis 0 or 1; the limits are the values at the bar's start (left, or bottom for axis 1)
    // and end. A logarithmic bar needs positive limits.
    RangeSelector (int axis, ViewportRange& range, float lowerLimit, float upperLimit, bool logarithmic);
    ~RangeSelector() override;

    // Ascending values: labels survive thinning from the left (axis 0) or the bottom (axis 1).
    void setTicks (std::vector<Tick> newTicks);
    const std::vector<Tick>& getTicks() const noexcept { return ticks; }

    // Mappings along the axis, in pixels from the left (axis 0) or the top (axis 1). A bar of
    // zero length maps every value to 0 and every position to the lower limit.
    float valueToPosition (float value) const;     // over the limits
    float positionToValue (float position) const;  // over the limits, clamped to them
    float valueToViewPosition (float value) const; // over the visible range

    // The zone under a pointer coordinate along the axis; the low handle wins where the two
    // handles overlap.
    int hitZone (float coordinate) const;

    // A label's width: its shaped glyph box in the label font, plus 2 px.
    static float labelWidth (const juce::String& text);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    void viewportRangeChanged() override;
    void themeChanged() override;

    float length() const noexcept;    // along the axis
    float thickness() const noexcept; // across it
    float coordinateOf (const juce::MouseEvent& event) const noexcept;
    float rangeLow() const noexcept;
    float rangeHigh() const noexcept;
    void setRange (float low, float high);
    float unclampedPositionToValue (float position) const;
    float valueAtProportion (float t) const; // t 0..1 from the lower to the upper limit
    float mapToPosition (float value, float low, float high) const;
    void dragSpan (float coordinate);

    juce::Path pillOutline() const;
    void paintTicks (juce::Graphics& g) const;
    void paintFrequencyTicks (juce::Graphics& g, const juce::Font& font, float spanLow, float spanHigh) const;
    void paintLevelTicks (juce::Graphics& g, float spanLow, float spanHigh) const;

    int axis;
    ViewportRange& range;
    float lowerLimit;
    float upperLimit;
    bool logarithmic;
    int dragZone = noZone;
    float pressLow = 0.0f;
    float pressHigh = 0.0f;
    float pressPosition = 0.0f;
    juce::Time lastPressTime;
    bool pressFollowsOwnPress = false; // within a double-click's time of this bar's last press
    std::vector<Tick> ticks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSelector)
};
