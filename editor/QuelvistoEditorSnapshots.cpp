#include "editor/QuelvistoEditor.h"

#include "document/StrokeGeometry.h"
#include "editor/SnapshotPngExport.h"

#include <cmath>

// Snapshot capture and export: the live display frozen into the document, and a stored snapshot
// written out as a picture.

namespace
{
// A snapshot that the stored state could not keep: the loader drops a snapshot with no trace, no
// bars and no meters or strokes, so adding one would lose it and its note at the next reload.
bool holdsNothingToKeep (const SnapshotCapture& capture)
{
    return capture.fftMagnitudes.empty() && capture.bandMagnitudes.empty() && capture.measurements.empty()
           && capture.strokes.empty();
}
} // namespace

SnapshotCapture QuelvistoEditor::captureSnapshot() const
{
    SnapshotCapture capture;

    // Before the host has prepared the analyzer there is no rate: keep the capture's own, which
    // the stored snapshot can be mapped with.
    if (const auto rate = processor.mainAnalyzer.getSampleRate(); std::isfinite (rate) && rate > 0.0)
        capture.sampleRate = rate;

    capture.fftSize = spectrum.getTraceFftSize();
    capture.source = processor.analysisSource.load();
    capture.timeline = layer.timelinePosition ? layer.timelinePosition() : -1.0;

    const auto& mode = processor.displayMode;

    if (mode.fftVisible)
    {
        capture.fftMagnitudes = spectrum.getSmoothedTrace();

        if (capture.fftMagnitudes.size() < 2)
            capture.fftMagnitudes.clear();
    }

    // The bars are the upper DR envelope of the live bands, their lower edges the lower envelope.
    // Mid-way through a band-count change the envelopes do not match the count: no bars then.
    if (const auto count = (size_t) juce::jmax (0, mode.bandCount);
        mode.bandsVisible && count > 0 && spectrum.getBandDrMax().size() == count && spectrum.getBandDrMin().size() == count)
    {
        capture.bandMagnitudes = spectrum.getBandDrMax();
        capture.bandDrMin = spectrum.getBandDrMin();
        capture.bandCount = mode.bandCount;
    }

    const auto& model = processor.annotationModel;

    for (const auto* measurement : model.measurements)
    {
        if (! measurement->visible)
            continue;

        SnapshotMeasurement meter;
        meter.freq = measurement->freq;
        meter.note = measurement->note;
        meter.colour = measurement->colour;
        meter.visible = true;
        spectrum.levelsAt (measurement->freq, meter.level, meter.drMin, meter.drMax);
        capture.measurements.push_back (std::move (meter));
    }

    // The copy keeps the curve as displayed now, whatever band count comes later.
    for (const auto* stroke : model.strokes)
    {
        if (! stroke->visible)
            continue;

        auto copy = *stroke;
        copy.sourcePoints = copy.points;
        copy.sourceCaps = copy.caps;
        copy.pointScale = StrokeGeometry::defaultPointScaleRow; // one to one
        copy.frozenDrUpper = {};
        copy.frozenDrLower = {};
        copy.frozenLevelEdge = {};
        layer.freezeStrokeEnvelopes (copy);
        capture.strokes.push_back (std::move (copy));
    }

    return capture;
}

void QuelvistoEditor::takeSnapshot()
{
    auto capture = captureSnapshot();

    if (holdsNothingToKeep (capture))
        return;

    auto& model = processor.annotationModel;
    model.pushUndoState();

    if (const auto* snapshot = model.addSnapshot (std::move (capture)))
        layer.selectSnapshot (snapshot->id);
}

void QuelvistoEditor::exportSnapshotAsPng (const juce::Uuid& snapshotId)
{
    if (const auto* snapshot = processor.annotationModel.findSnapshot (snapshotId))
        SnapshotPngExport::exportSnapshot (spectrum, *snapshot, plotBounds, processor.openExportDialogs);
}
