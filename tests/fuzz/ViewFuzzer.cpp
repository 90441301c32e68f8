#include "display/AnnotationLayer.h"
#include "display/MeasurementBubbleLayer.h"
#include "display/SpectrumComponent.h"
#include "editor/EditorLookAndFeel.h"
#include "engine/QuelvistoProcessor.h"

// This target has no tests folder on its include path.
#include "../support/FuzzInput.h"
#include "../support/MouseEvents.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, declared as its driver declares them.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

namespace
{
// A mouse event as a window delivers it to the view, from the main mouse source.
juce::MouseEvent mouseEvent (juce::Component& view, juce::Point<float> position, juce::Point<float> pressPosition, int clicks, bool dragged)
{
    return MouseEvents::event (view, position, pressPosition, clicks, dragged);
}

// With each tool, over a grid of the plot: a click, a double-click and a drag to the next point
// of the grid, some of it beyond the edges; then the undo and redo keys, which reload the states
// the gestures left in the history.
void driveLayer (AnnotationLayer& layer, juce::Rectangle<int> area)
{
    const juce::KeyPress undo ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redo ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    for (const auto tool : { ToolMode::measure, ToolMode::pencil, ToolMode::select })
    {
        layer.setToolMode (tool);

        for (int y = -11; y < area.getHeight() + 20; y += 41)
        {
            for (int x = -7; x < area.getWidth() + 20; x += 61)
            {
                const juce::Point<float> p ((float) x, (float) y);
                const juce::Point<float> next ((float) x + 61.0f, (float) y + 17.0f);

                layer.mouseMove (mouseEvent (layer, p, p, 0, false));
                layer.mouseDown (mouseEvent (layer, p, p, 1, false));
                layer.mouseUp (mouseEvent (layer, p, p, 1, false));
                layer.mouseDown (mouseEvent (layer, p, p, 2, false));
                layer.mouseUp (mouseEvent (layer, p, p, 2, false));
                layer.mouseDoubleClick (mouseEvent (layer, p, p, 2, false));

                layer.mouseDown (mouseEvent (layer, p, p, 1, false));
                layer.mouseDrag (mouseEvent (layer, (p + next) / 2.0f, p, 1, true));
                layer.mouseDrag (mouseEvent (layer, next, p, 1, true));
                layer.mouseUp (mouseEvent (layer, next, p, 1, true));
            }
        }

        layer.mouseExit (mouseEvent (layer, {}, {}, 0, false));
        layer.keyPressed (undo);
        layer.keyPressed (undo);
        layer.keyPressed (redo);
    }
}
} // namespace

// Arbitrary bytes as a stored state (see FuzzInput for the form), then the views over what
// loaded: painting, ticking, pointing at it and working on it with every tool must never read
// out of bounds or do undefined arithmetic, whatever the project held.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto block = FuzzInput::toStateBlock (data, size);
    QuelvistoProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());

    double nowMs = 0.0;
    SpectrumComponent spectrum (processor.mainAnalyzer,
                                processor.viewportRange,
                                processor.displayMode,
                                processor.annotationModel,
                                processor.rightAnalyzer,
                                &processor.analysisSource,
                                &processor.tiltDbPerOctave,
                                [&nowMs] { return nowMs; });
    AnnotationLayer layer (processor.annotationModel, processor.viewportRange);
    MeasurementBubbleLayer bubbles (processor.annotationModel, processor.viewportRange);

    layer.levelsAtFrequency = [&spectrum] (float hz, float& level, float& lo, float& hi) { return spectrum.levelsAt (hz, level, lo, hi); };
    layer.bandReadoutAtFrequency = [&spectrum] (float hz, float& level, float& amount, float& lo, float& hi) {
        return spectrum.bandReadoutAt (hz, level, amount, lo, hi);
    };
    layer.visibleBandCount = [&processor] { return processor.displayMode.bandsVisible ? processor.displayMode.bandCount : 0; };
    layer.bandCount = [&processor] { return processor.displayMode.bandCount; };
    layer.timelinePosition = [] { return 12.5; };

    // The views inside a plot under the editor's look and feel, painted as a window's peer
    // paints them: through the context that look and feel makes for the window's ARGB image, so
    // that the copying renderer, its recorded shapes and the pre-rendered bars run as they run
    // in a window.
    const juce::Rectangle<int> area (0, 0, 240, 150);
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    EditorLookAndFeel lookAndFeel;
    juce::Component plot;
    plot.setLookAndFeel (&lookAndFeel);
    plot.setBounds (area);

    for (juce::Component* view : { (juce::Component*) &spectrum, (juce::Component*) &layer, (juce::Component*) &bubbles })
    {
        view->setBounds (area);
        plot.addAndMakeVisible (view);
    }

    const auto paintAsTheWindowDoes = [&] {
        const auto context = plot.getLookAndFeel().createGraphicsContext (image, {}, juce::RectangleList<int> (area));
        juce::Graphics g (*context);
        plot.paintEntireComponent (g, true);
    };

    const auto tickAndPaint = [&] {
        for (int tick = 0; tick < 3; ++tick)
        {
            nowMs += 1000.0 / SpectrumComponent::ticksPerSecond;
            spectrum.timerCallback();
            layer.refreshBandCurves();
            layer.sampleStrokeEnvelopes();
        }

        // A shape is recorded at its first paint, keeps its runs at the second and is blended
        // again from them at the third.
        for (int paint = 0; paint < 3; ++paint)
            paintAsTheWindowDoes();
    };

    tickAndPaint();

    for (int y = 0; y < area.getHeight(); y += 37)
        for (int x = 0; x < area.getWidth(); x += 29)
            bubbles.hitTest (x, y);

    driveLayer (layer, area);

    // What the gestures made, and what the undo steps brought back, is drawn again.
    tickAndPaint();
    return 0;
}
