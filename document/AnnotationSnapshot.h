#pragma once

#include "document/FreehandStroke.h"
#include "document/FrozenCurve.h"
#include "document/SnapshotMeasurement.h"
#include "document/SpectrumLimits.h"
#include "engine/SignalSource.h"

#include <cstdint>
#include <vector>

// A frozen analyzer state with its own meters and strokes. FFT bin k lies at
// k x sampleRate / fftSize Hz; the band sequences hold at least bandCount values, the first
// bandCount of them on the RTA band grid. The spectra are fixed at capture, in a type that no
// edit can change in place: a field is only ever given another curve.
// Never copied. Message thread only.
struct AnnotationSnapshot
{
    AnnotationSnapshot() = default;

    // Which snapshot object this is, never the same twice in a process (undo, redo and a load make
    // new ones): a picture of the snapshot stays right while its serial, its curves and the
    // settings it was drawn with stay.
    const std::uint64_t serial = nextSerial();
    juce::Uuid id;
    // Every undo state and the host's copy of the state hold the whole document: a spectrum's
    // stored text is made once and shared by all of them (FrozenCurve::storedText).
    FrozenCurve fftMagnitudes;  // dB per bin
    FrozenCurve bandMagnitudes; // dB per RTA band (the upper DR envelope at capture)
    FrozenCurve bandDrMin;      // dB per RTA band, the lower DR envelope
    int bandCount = 0;          // 0: no bands
    double sampleRate = SpectrumLimits::fallbackSampleRateHz;
    int fftSize = 32768;
    int source = (int) SignalSource::mid;
    double timeline = -1.0; // seconds; below 0: no host position
    juce::String note;
    bool visible = true;
    bool fftLayerVisible = true;
    bool rtaLayerVisible = true;
    int opacity = 0; // opacity step 0..5
    juce::Colour colour{ 0xffffffff };
    std::vector<SnapshotMeasurement> measurements;
    std::vector<FreehandStroke> strokes;

private:
    // Message thread: snapshots are made by captures, loads, undo and redo, all there. JUCE's VST3
    // wrapper calls setStateInformation on the message thread, and a host's save from a thread
    // of its own reads the state last published (engine/PublishedState), never the document.
    static std::uint64_t nextSerial() noexcept
    {
        static std::uint64_t last = 0;
        return ++last;
    }

    JUCE_DECLARE_NON_COPYABLE (AnnotationSnapshot)
};
