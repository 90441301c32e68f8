#pragma once

#include "document/AnnotationModel.h"
#include "support/MouseEvents.h"
#include "support/Pictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Documents and mouse events for the side-panel tests. Events are synthetic and go straight to
// the list's handlers, with the click count the framework would give the press.
namespace SidePanelTestSupport
{
inline void writePng (const juce::Image& image, const juce::String& name)
{
    Pictures::writePng (image, "editor", name);
}

// A left-button event that starts where it is.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, int numberOfClicks = 1)
{
    return MouseEvents::event (component, position, position, numberOfClicks);
}

// A press, as the first click of a sequence or a later one.
inline void press (juce::Component& component, juce::Point<float> at, int numberOfClicks = 1)
{
    component.mouseDown (mouseEvent (component, at, numberOfClicks));
}

// Both presses of a double click and the double-click call, in the framework's order.
inline void doubleClick (juce::Component& component, juce::Point<float> at)
{
    press (component, at, 1);
    press (component, at, 2);
    component.mouseDoubleClick (mouseEvent (component, at, 2));
}

struct CountingListener : AnnotationModel::Listener
{
    explicit CountingListener (AnnotationModel& m)
        : model (m)
    {
        model.addListener (this);
    }

    ~CountingListener() override { model.removeListener (this); }

    void annotationsChanged() override { ++calls; }

    AnnotationModel& model;
    int calls = 0;
};

inline FrequencyMeasurement& addMeasurement (AnnotationModel& model, float hz, const juce::String& note = {}, juce::Colour colour = juce::Colour (0xff00c9db))
{
    auto* m = model.measurements.add (new FrequencyMeasurement());
    m->freq = hz;
    m->note = note;
    m->colour = colour;
    return *m;
}

inline FreehandStroke& addStroke (AnnotationModel& model, std::vector<juce::Point<float>> points, const juce::String& note = {}, juce::Colour colour = juce::Colour (0xffff6b6b))
{
    auto* s = model.strokes.add (new FreehandStroke());
    s->points = std::move (points);
    s->note = note;
    s->colour = colour;
    return *s;
}

inline SnapshotMeasurement meter (float hz, float level, float drMin, float drMax, const juce::String& note = {})
{
    SnapshotMeasurement m;
    m.freq = hz;
    m.level = level;
    m.drMin = drMin;
    m.drMax = drMax;
    m.note = note;
    return m;
}

// A snapshot of the given source with an FFT trace, bandCount RTA bands (0: none), the given
// number of frozen drawings, and the meters.
inline AnnotationSnapshot& addSnapshot (AnnotationModel& model, int source, int bandCount, int drawings, std::vector<SnapshotMeasurement> meters, const juce::String& note = {})
{
    auto* s = model.snapshots.add (new AnnotationSnapshot());
    s->source = source;
    s->note = note;
    s->fftMagnitudes = std::vector<float> (64, -40.0f);
    s->bandCount = bandCount;
    s->bandMagnitudes = std::vector<float> ((size_t) bandCount, -30.0f);
    s->bandDrMin = std::vector<float> ((size_t) bandCount, -50.0f);

    for (int i = 0; i < drawings; ++i)
    {
        FreehandStroke stroke;
        stroke.points = { { 100.0f * (float) (i + 1), -20.0f }, { 2000.0f * (float) (i + 1), -30.0f } };
        s->strokes.push_back (stroke);
    }

    s->measurements = std::move (meters);
    return *s;
}
} // namespace SidePanelTestSupport
