#pragma once

#include "display/SpectrumPlotMapping.h"
#include "document/SpectrumDisplayMode.h"
#include "document/ViewportRange.h"
#include "theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

// The plot's guide lines, laid transparently over the spectrum and ignoring the mouse: a thin
// vertical line at the A and the D sharp of every octave while the FFT trace is shown, and a
// dashed line at 0 dB whenever 0 dB lies strictly inside the visible level range. The axes and
// their labels belong to the range selectors.
//
// The grid repaints with the spectrum beneath it on every tick, so its lines are worked out once
// (the pitch columns and the 0 dB line's dashes) and kept with what they were worked out from
// (LinesKey: the range, the size, whether the FFT trace shows), again only when that differs.
// They are kept as geometry, not as an image: a few one-pixel lines cost a fraction of
// compositing a plot-sized image. Colours come from the theme getters at paint time, so a theme
// change shows at the next paint. Message thread only.
class FrequencyGrid : public juce::Component,
                      private ViewportRange::Listener,
                      private SpectrumDisplayMode::Listener,
                      private Theme::Listener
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
    void resized() override;
    // The same picture as paint, with the lines worked out afresh.
    void paintUncached (juce::Graphics& g) const;
    // How often the lines were worked out afresh.
    int getRenderCount() const noexcept { return geometryBuilds; }

private:
    void viewportRangeChanged() override;
    void displayModeChanged() override;
    void themeChanged() override;

    struct Lines
    {
        std::vector<int> pitchColumns;
        juce::Path zeroDbDashes; // empty when 0 dB is not strictly inside the level range
    };

    struct LinesKey
    {
        SpectrumPlotMapping mapping;
        bool fftVisible = false;
        bool operator== (const LinesKey& other) const noexcept { return mapping == other.mapping && fftVisible == other.fftVisible; }
    };

    LinesKey currentKey() const;
    Lines currentLines() const;
    void paintLines (juce::Graphics& g, const Lines& lines) const;

    ViewportRange& range;
    SpectrumDisplayMode& displayMode;
    std::optional<Lines> lines; // worked out from linesKey
    LinesKey linesKey;
    int geometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyGrid)
};
