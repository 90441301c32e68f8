#pragma once

class QuelvistoProcessor;

// The document of a user who has worked a while, built as that user builds it: with the FFT trace
// and the bars shown over a moving spectrum, 4 measurements and 4 strokes (one in each of four
// drawing modes), then 8 snapshots taken through the editor a few frames apart, at the opacity
// steps 0 to 5 and again 1 and 3 (and any more at the steps in turn). The benches measure the
// editor against it.
namespace BusyDocument
{
constexpr int snapshotCount = 8;
constexpr int measurementCount = 4;
constexpr int strokeCount = 4;

// Fills the processor's document through an editor of its own, which it closes again. The GUI must
// be initialised (a headless display serves); the analyzers' threads must not run, as the frames
// are published in their place at 48 kHz, order 13.
void buildInto (QuelvistoProcessor& processor, int snapshots = snapshotCount);
} // namespace BusyDocument
