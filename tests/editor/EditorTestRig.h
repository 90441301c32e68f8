#pragma once

#include "editor/QuelvistoEditor.h"
#include "support/MessageLoop.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// What the host hears from the processor: how often it was told that the stored state changed
// outside the parameters (JUCE's VST3 wrapper turns each into IComponentHandler2::setDirty).
struct HostNotificationCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++dirtyNotices;
    }

    int dirtyNotices = 0;
};

// Counts the document's change notifications, as one more listener after the editor.
struct DocumentNotificationCounter : AnnotationModel::Listener
{
    explicit DocumentNotificationCounter (AnnotationModel& modelToCount)
        : model (modelToCount)
    {
        model.addListener (this);
    }

    ~DocumentNotificationCounter() override { model.removeListener (this); }

    void annotationsChanged() override { ++notices; }

    AnnotationModel& model;
    int notices = 0;
};

// A processor whose analyzer threads do not run, with the editor open on it. The test stands in
// for the analyzer threads (it publishes the frames) and for the host (it counts what the host
// is told). Message thread only.
struct EditorRig
{
    static constexpr double sampleRateHz = 48000.0;
    static constexpr int order13Bins = 16385;
    static constexpr int order13FftSize = 32768;

    EditorRig()
    {
        for (auto* analyzer : { &processor.mainAnalyzer, &processor.rightAnalyzer })
        {
            analyzer->setSampleRate (sampleRateHz);
            SpectrumAnalyzerTestAccess::setProducedOrder (*analyzer, 13);
        }

        processor.addListener (&host);
        editor = std::make_unique<QuelvistoEditor> (processor);
    }

    ~EditorRig()
    {
        editor.reset();
        processor.removeListener (&host);
    }

    AnnotationModel& model() noexcept { return processor.annotationModel; }

    FrequencyMeasurement& addMeasurement (float hz, bool visible = true)
    {
        auto* m = model().measurements.add (new FrequencyMeasurement());
        m->freq = hz;
        m->visible = visible;
        m->note = "meter at " + juce::String (hz);
        model().notifyListeners();
        return *m;
    }

    FreehandStroke& addStroke (float fromHz, float toHz, float levelDb, bool visible = true)
    {
        auto* s = model().strokes.add (new FreehandStroke());
        s->points = { { fromHz, levelDb }, { std::sqrt (fromHz * toHz), levelDb + 6.0f }, { toHz, levelDb } };
        s->caps.assign (s->points.size(), levelDb);
        s->sourcePoints = s->points;
        s->sourceCaps = s->caps;
        s->visible = visible;
        model().notifyListeners();
        return *s;
    }

    // Flat spectra on both analyzers, one frame per display tick, until trace, bands and their
    // envelopes have settled on the level.
    void settleDisplay (float levelDb, int frames = 60)
    {
        const std::vector<float> levels ((size_t) order13Bins, levelDb);

        for (int i = 0; i < frames; ++i)
        {
            SpectrumAnalyzerTestAccess::publishFrame (processor.mainAnalyzer, levels, order13FftSize);
            SpectrumAnalyzerTestAccess::publishFrame (processor.rightAnalyzer, levels, order13FftSize);
            editor->getSpectrum().timerCallback();
        }
    }

    // The processor's whole stored state, as the host saves it.
    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void loadState (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    QuelvistoProcessor processor;
    HostNotificationCounter host;
    std::unique_ptr<QuelvistoEditor> editor;
};
