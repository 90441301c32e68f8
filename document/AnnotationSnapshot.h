#pragma once

#include "document/FreehandStroke.h"
#include "document/SnapshotMeasurement.h"
#include "document/SpectrumLimits.h"
#include "engine/SignalSource.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A frozen analyzer state with its own meters and strokes. FFT bin k lies at
// k x sampleRate / fftSize Hz; the band sequences hold at least bandCount values, the first
// bandCount of them on the RTA band grid.
// Owns its sequences and is never copied. Message thread only.
struct AnnotationSnapshot
{
    AnnotationSnapshot() = default;

    // Which snapshot object this is, never the same twice in a process (undo, redo and a load make
    // new ones): with the spectra fixed at capture, a picture of the snapshot stays right while its
    // serial and the settings it was drawn with stay.
    const std::uint64_t serial = nextSerial();
    juce::Uuid id;
    std::vector<float> fftMagnitudes;  // dB per bin
    std::vector<float> bandMagnitudes; // dB per RTA band (the upper DR envelope at capture)
    std::vector<float> bandDrMin;      // dB per RTA band, the lower DR envelope
    int bandCount = 0;                 // 0: no bands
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

    // The stored text of one spectrum, with the values it holds. Every undo state and the host's
    // copy of the state hold the whole document, and a snapshot's spectra do not change after the
    // capture: writing the one shared text again, instead of encoding the values anew, keeps each
    // state small however many snapshots there are. DocumentXml keeps it.
    struct StoredSpectrum
    {
        std::vector<float> values;
        juce::String text;
    };

    mutable StoredSpectrum storedFft, storedBands, storedDrMin;

private:
    // Any thread: a host may load a state from a thread of its own.
    static std::uint64_t nextSerial() noexcept
    {
        static std::atomic<std::uint64_t> last{ 0 };
        return last.fetch_add (1, std::memory_order_relaxed) + 1;
    }

    JUCE_DECLARE_NON_COPYABLE (AnnotationSnapshot)
};
