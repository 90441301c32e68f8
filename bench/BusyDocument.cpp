/*
 * Builds the busy document by driving a real editor. Fixed spectrum frames are published into both
 * analyzers and the display is ticked by hand. Measurements and strokes are added to the
 * annotation model, and snapshots are taken through the editor between further ticks. Feed carries
 * the frame number across calls, so each snapshot catches a different spectrum.
 */
#include "BusyDocument.h"

#include "editor/QuelvistoEditor.h"
#include "engine/QuelvistoProcessor.h"
#include "support/SpectrumAnalyzerTestAccess.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int order = 13;
// 4 << 13 = 32768 is the transform size the frames claim; the levels hold (2 << 13) + 1 = 16385
// bins.
constexpr int fftSize = 4 << order;
// Indexed by snapshot; snapshots past the eighth take i % 6 instead.
constexpr int opacitySteps[BusyDocument::snapshotCount]{ 0, 1, 2, 3, 4, 5, 1, 3 };

// A pink-ish spectrum with a tone whose shape moves with the frame number, so that each snapshot
// holds a trace and bars of its own.
std::vector<float> spectrumLevels (int frame)
{
    const auto bins = (size_t) (2 << order) + 1;
    std::vector<float> levels (bins);

    for (size_t k = 0; k < bins; ++k)
    {
        // Bin k lies at k * 48000 / 32768 Hz, so bin 16384 is 24 kHz.
        const auto hz = (double) k * sampleRateHz / fftSize;
        levels[k] = (float) (-30.0 - 10.0 * std::log10 (1.0 + hz / 100.0) + 4.0 * std::sin ((double) k * 0.01 + 0.7 * frame));
    }

    // bins / 24 is bin 682, about 999 Hz; the tone then steps 40 bins, about 59 Hz, per frame over
    // seven places.
    levels[bins / 24 + (size_t) (frame % 7) * 40] = -6.0f; // a tone near 1 kHz
    return levels;
}

struct Feed
{
    QuelvistoProcessor& processor;
    QuelvistoEditor& editor;
    int frame = 0;

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i, ++frame)
        {
            const auto levels = spectrumLevels (frame);
            // Both analyzers receive the same levels before the tick reads them.
            SpectrumAnalyzerTestAccess::publishFrame (processor.mainAnalyzer, levels, fftSize);
            SpectrumAnalyzerTestAccess::publishFrame (processor.rightAnalyzer, levels, fftSize);
            editor.getSpectrum().timerCallback();
        }
    }
};

void addMeasurementsAndStrokes (AnnotationModel& model)
{
    for (const auto hz : { 60.0f, 440.0f, 2500.0f, 9000.0f })
    {
        auto* measurement = new FrequencyMeasurement();
        measurement->freq = hz;
        measurement->colour = model.nextColour();
        model.measurements.add (measurement);
    }

    for (int s = 0; s < BusyDocument::strokeCount; ++s)
    {
        auto* stroke = new FreehandStroke();

        for (int i = 0; i < 40; ++i)
        {
            // Spreads 40 points logarithmically from 40 Hz at i = 0 to 40 * 300 = 12 kHz at i =
            // 39.
            const auto hz = 40.0f * std::pow (300.0f, (float) i / 39.0f);
            stroke->points.push_back ({ hz, -60.0f + 8.0f * (float) s + 5.0f * std::sin ((float) i * 0.4f) });
        }

        stroke->caps.assign (stroke->points.size(), -40.0f + 5.0f * (float) s);
        stroke->sourcePoints = stroke->points;
        stroke->sourceCaps = stroke->caps;
        // With four strokes, s runs 0 to 3, giving one stroke for each drawing mode.
        stroke->drawingMode = s;
        stroke->colour = model.nextColour();
        stroke->completed = true;
        model.strokes.add (stroke);
    }

    model.notifyListeners();
}
} // namespace

void BusyDocument::buildInto (QuelvistoProcessor& processor, int snapshots)
{
    for (auto* analyzer : { &processor.mainAnalyzer, &processor.rightAnalyzer })
    {
        analyzer->setSampleRate (sampleRateHz);
        SpectrumAnalyzerTestAccess::setProducedOrder (*analyzer, order);
    }

    processor.displayMode.fftVisible = true;
    processor.displayMode.bandsVisible = true;
    processor.displayMode.notifyListeners();

    QuelvistoEditor editor (processor);
    editor.getSpectrum().pauseUpdates(); // ticked by hand
    Feed feed{ processor, editor };
    // Forty ticks fill the display before any annotation exists.
    feed.ticks (40);
    addMeasurementsAndStrokes (processor.annotationModel);

    for (int i = 0; i < snapshots; ++i)
    {
        feed.ticks (6);
        editor.takeSnapshot();
        // The opacity is set on the snapshot just taken, which getLast returns.
        processor.annotationModel.snapshots.getLast()->opacity = i < snapshotCount ? opacitySteps[i] : i % 6;
    }

    // Listeners hear once, after every opacity has been set directly.
    processor.annotationModel.notifyListeners();
}
