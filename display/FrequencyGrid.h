#pragma once

#include "document/SpectrumDisplayMode.h"
#include "document/ViewportRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The plot's guide lines, laid transparently over the spectrum and ignoring the mouse: a thin
// vertical line at the A and the D sharp of every octave while the FFT trace is shown, and a
// dashed line at 0 dB whenever 0 dB lies strictly inside the visible level range. The axes and
// their labels belong to the range selectors.
//
// Colours come from the theme getters at paint time, so a theme change shows at the next paint.
// Message thread only.
class FrequencyGrid : public juce::Component, private ViewportRange::Listener, private SpectrumDisplayMode::Listener
{
public:
    // A and D sharp of each octave from 19.45 Hz to 14080 Hz, ascending.
    static constexpr std::array<float, 20> pitchLinesHz{
        19.45f, 27.5f, 38.89f, 55.0f, 77.78f, 110.0f, 155.56f, 220.0f, 311.13f, 440.0f, 622.25f, 880.0f, 1244.51f, 1760.0f, 2489.02f, 3520.0f, 4978.03f, 7040.0f, 9956.06f, 14080.0f
    };

    static constexpr float zeroDbDashLengthPx = 4.0f;
    static constexpr float zeroDbStrokeWidthPx = 0.25f;

    FrequencyGrid (ViewportRange& range, SpectrumDisplayMode& displayMode);
    ~FrequencyGrid() override;

    void paint (juce::Graphics& g) override;

private:
    void viewportRangeChanged() override;
    void displayModeChanged() override;

    void paintPitchLines (juce::Graphics& g, int width, int height) const;
    void paintZeroDbLine (juce::Graphics& g, int width, int height) const;

    ViewportRange& range;
    SpectrumDisplayMode& displayMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyGrid)
};
