#include "display/AnnotationLayer.h"
#include "display/MeasurementBubbleLayer.h"
#include "display/SpectrumComponent.h"
#include "engine/QuelvistoProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

// Arbitrary bytes as a stored state, then the views over what loaded: painting, ticking and
// pointing at it must never read out of bounds or do undefined arithmetic, whatever the project
// held.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    QuelvistoProcessor processor;
    processor.setStateInformation (data, (int) size);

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
    layer.visibleBandCount = [&processor] { return processor.displayMode.bandsVisible ? processor.displayMode.bandCount : 0; };
    layer.bandCount = [&processor] { return processor.displayMode.bandCount; };

    const juce::Rectangle<int> area (0, 0, 240, 150);
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);

    for (juce::Component* view : { (juce::Component*) &spectrum, (juce::Component*) &layer, (juce::Component*) &bubbles })
        view->setBounds (area);

    for (int tick = 0; tick < 3; ++tick)
    {
        nowMs += 1000.0 / SpectrumComponent::ticksPerSecond;
        spectrum.timerCallback();
        layer.refreshBandCurves();
        layer.sampleStrokeEnvelopes();
    }

    juce::Graphics g (image);
    spectrum.paintEntireComponent (g, false);
    layer.paintEntireComponent (g, false);
    bubbles.paintEntireComponent (g, false);

    // Clicks of the select tool run the item hit tests over whatever the document holds.
    layer.setToolMode (ToolMode::select);
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    for (int y = 0; y < area.getHeight(); y += 37)
    {
        for (int x = 0; x < area.getWidth(); x += 29)
        {
            bubbles.hitTest (x, y);
            const juce::Point<float> p ((float) x, (float) y);
            const auto time = juce::Time::getCurrentTime();
            const juce::MouseEvent e (mouse, p, left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &layer, &layer, time, p, time, 1, false);
            layer.mouseDown (e);
            layer.mouseUp (e);
        }
    }

    return 0;
}
