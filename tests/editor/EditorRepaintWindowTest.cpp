#include "window/TestWindow.h"

#include "editor/EditorTestRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the editor paints in a real window while the display runs: each part of interest counts
// the times its own content was drawn (an image effect that JUCE calls once for every drawing of
// the part, and never for a buffered part that is only composited from its image).
namespace
{
struct PaintCounter : juce::ImageEffectFilter
{
    void applyEffect (juce::Image& image, juce::Graphics& g, float, float alpha) override
    {
        ++paints;
        g.setOpacity (alpha);
        g.drawImageAt (image, 0, 0);
    }

    int paints = 0;
};

struct CountedEditorWindow
{
    CountedEditorWindow()
    {
        auto& e = *rig.editor;
        rig.processor.displayMode.fftVisible = true;
        rig.processor.displayMode.notifyListeners();
        rig.addMeasurement (1000.0f);
        rig.addStroke (200.0f, 2000.0f, -50.0f);
        rig.settleDisplay (-40.0f);
        e.takeSnapshot();

        parts = { { "spectrum", &e.getSpectrum() },
                  { "grid", &e.getGrid() },
                  { "annotation layer", &e.getLayer() },
                  { "left strip", &e.getToolbars().getLeftStrip() },
                  { "right strip", &e.getToolbars().getRightStrip() },
                  { "frequency axis", &e.getFrequencySelector() },
                  { "level axis", &e.getLevelSelector() },
                  { "bubbles", &e.getBubbles() },
                  { "options bar", &e.getToolOptionsBar() } };

        for (auto& [name, part] : parts)
            part->setComponentEffect (&counters[name]);

        // The display's own ticks are counted, after the editor's handling of each, which publishes
        // a new analyzer frame for the next tick when asked.
        editorsTick = e.getSpectrum().onDisplayTick;
        e.getSpectrum().onDisplayTick = [this] {
            editorsTick();
            ++ticks;

            if (framesEachTick)
                for (auto* analyzer : { &rig.processor.mainAnalyzer, &rig.processor.rightAnalyzer })
                    SpectrumAnalyzerTestAccess::publishFrame (*analyzer, frames[(size_t) ticks % 2], EditorRig::order13FftSize);
        };

        window = std::make_unique<TestWindow> (e);
        TestWindow::waitFor ([&e] { return ! e.isResizePauseRunning(); });
        XServer::movePointer (5, 5); // off the window: no hover anywhere
    }

    ~CountedEditorWindow()
    {
        rig.editor->getSpectrum().onDisplayTick = editorsTick;

        for (auto& [name, part] : parts)
            part->setComponentEffect (nullptr);
    }

    // Waits for the display's next ticks, however late a loaded machine runs them.
    void waitForTicks (int count)
    {
        const auto until = ticks + count;
        ASSERT_TRUE (TestWindow::waitFor ([&] { return ticks >= until; }));
    }

    // A second of display ticks, with a new analyzer frame for each when asked, then the paints
    // each part made in it.
    std::map<std::string, int> paintsOverOneSecondOfTicks (bool withFrames)
    {
        waitForTicks (3); // what was asked before the second is painted before it
        for (auto& [name, counter] : counters)
            counter.paints = 0;

        framesEachTick = withFrames;
        waitForTicks (SpectrumComponent::ticksPerSecond);
        framesEachTick = false;

        std::map<std::string, int> result;
        for (auto& [name, counter] : counters)
            result[name] = counter.paints;
        return result;
    }

    EditorRig rig;
    std::vector<std::pair<std::string, juce::Component*>> parts;
    std::map<std::string, PaintCounter> counters;
    std::unique_ptr<TestWindow> window;
    std::function<void()> editorsTick;
    int ticks = 0;
    bool framesEachTick = false;
    const std::vector<std::vector<float>> frames{ std::vector<float> ((size_t) EditorRig::order13Bins, -40.0f),
                                                  std::vector<float> ((size_t) EditorRig::order13Bins, -30.0f) };
};

TEST (EditorRepaintWindow, TicksRepaintThePlotAndNothingOutsideIt)
{
    CountedEditorWindow w;
    const auto paints = w.paintsOverOneSecondOfTicks (true);

    EXPECT_GE (paints.at ("spectrum"), 10) << "new frames show";
    EXPECT_EQ (paints.at ("grid"), paints.at ("spectrum")) << "the grid lies over the live layer";

    for (const auto* part : { "left strip", "right strip", "frequency axis", "level axis", "bubbles", "options bar" })
        EXPECT_EQ (paints.at (part), 0) << part;
}

// The annotation layer's envelope timer and the display's tick run at the same rate but out of
// step; each repainting on its own would paint the plot twice a tick.
TEST (EditorRepaintWindow, ThePlotIsPaintedAtMostOncePerDisplayTick)
{
    CountedEditorWindow w;
    ASSERT_TRUE (w.rig.editor->getLayer().isTimerRunning()) << "the stroke's envelopes follow the music";
    const auto paints = w.paintsOverOneSecondOfTicks (true);
    const auto mostPaints = SpectrumComponent::ticksPerSecond + 2;

    EXPECT_GE (paints.at ("annotation layer"), 10);
    for (const auto* part : { "spectrum", "annotation layer" })
        EXPECT_LE (paints.at (part), mostPaints) << part;
}

TEST (EditorRepaintWindow, NothingIsPaintedWhileNothingVisibleChanges)
{
    CountedEditorWindow w;
    w.rig.editor->getSpectrum().setHold (true);
    w.waitForTicks (3 * SpectrumComponent::ticksPerSecond); // the stroke's envelopes close on the held bands

    for (const auto& [part, count] : w.paintsOverOneSecondOfTicks (false))
        EXPECT_EQ (count, 0) << part;
}
} // namespace
