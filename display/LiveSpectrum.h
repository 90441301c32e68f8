#pragma once

#include "document/SpectrumLimits.h"

#include <cstddef>
#include <vector>

// The live analysis that the spectrum view shows, on plain vectors: the smoothed FFT trace and its
// falling peak trace, the RTA band levels with their DR envelopes and held maxima, the DR
// envelopes of the trace, and the read-outs at a frequency. Each display tick hands it the newest
// frames, when the analyzers published any, with that tick's settings; it combines the stereo
// channels by power, applies the tilt, smooths, and follows the bands and envelopes. It knows no
// analyzer, clock or component, so that its arithmetic can be driven and checked directly;
// SpectrumComponent owns one and feeds it from its analyzers and timer.
//
// Levels are in dB with floorDb as the floor. The two traces always have one length; the four
// band vectors one length, 0 or the band count of the last tick that followed bands.
//
// Threads: the owner's only (the spectrum view's message thread).
class LiveSpectrum
{
public:
    static constexpr float floorDb = SpectrumLimits::floorDb;

    // The newest published frames at one tick.
    struct Frames
    {
        const std::vector<float>* mainLevels = nullptr;  // the analyzer of the selected signal
        const std::vector<float>* rightLevels = nullptr; // stereo source only; left out unless of mainLevels' length
        int fftSize = 0;                                 // bin k lies at k x sampleRate / fftSize Hz
        double analysedSeconds = 0.0;                    // audio the frames stand for: hop x frames / sample rate
    };

    // What one tick takes beside the frames.
    struct Settings
    {
        int bandCount = 0;            // bands are followed only above 0
        double sampleRateHz = 0.0;    // the main analyzer's; not above 0 counts as 44100 Hz
        float tiltDbPerOctave = 0.0f; // pivots at 1 kHz
        double tickSeconds = 0.0;     // since the previous tick: the DR envelopes' time step
        float drWindowSeconds = 3.0f; // the DR envelopes' time constant, above 0
    };

    // Traces of binCount values at the floor that rise afresh; bands and envelopes are kept.
    void startTraces (size_t binCount, int fftSize);

    // One tick that is not on hold: the frames, when not null, are smoothed into the traces; then
    // the bands (when settings.bandCount is above 0) and the envelopes follow the traces.
    void tick (const Frames* frames, const Settings& settings);

    // For a change of the analysed source: the traces fall to the floor (lengths kept) and rise
    // afresh, and the DR envelopes restart from the levels once the traces have risen.
    void restartTraces();
    // The held band maxima restart from the current band levels (when their lengths agree).
    void resetBandMaxHold();

    //==============================================================================
    // Read-outs at hz for bandCount bands; sampleRateHz turns the trace's bins into frequencies.

    // The band's level and DR envelope when fromBands is set and the band vectors hold bandCount
    // values, else the trace and its envelopes interpolated at hz. Always true.
    bool levelsAt (float hz, int bandCount, bool fromBands, double sampleRateHz, float& level, float& drMin, float& drMax) const;
    // The band's level, envelope and DR amount (12 dB of spread reads as 1); false outside
    // 20..20000 Hz or while the band vectors do not hold bandCount values.
    bool bandReadoutAt (float hz, int bandCount, float& level, float& drAmount, float& drMin, float& drMax) const;
    // The band's highest level since the last reset; false as for bandReadoutAt.
    bool bandMaxHoldAt (float hz, int bandCount, float& value) const;

    //==============================================================================
    const std::vector<float>& getSmoothedTrace() const noexcept { return smoothedTrace; }
    const std::vector<float>& getPeakTrace() const noexcept { return peakTrace; }
    // The highest level of each trace (floorDb while it is empty), kept as the traces change:
    // the view asks for it at every tick and paint, and a trace holds up to 131073 bins.
    float getHighestSmoothedDb() const noexcept { return highestSmoothedDb; }
    float getHighestPeakDb() const noexcept { return highestPeakDb; }
    int getTraceFftSize() const noexcept { return traceFftSize; }
    const std::vector<float>& getBandLevels() const noexcept { return bandLevels; }
    const std::vector<float>& getBandDrMin() const noexcept { return bandDrMin; }
    const std::vector<float>& getBandDrMax() const noexcept { return bandDrMax; }
    const std::vector<float>& getBandMaxHold() const noexcept { return bandMaxHold; }
    const std::vector<float>& getTraceDrMin() const noexcept { return traceDrMin; }
    const std::vector<float>& getTraceDrMax() const noexcept { return traceDrMax; }

    // 1 - exp (-seconds / timeConstantSeconds): how far a level approaches its target in that time.
    static float coefficient (double seconds, double timeConstantSeconds);

    //==============================================================================
    // How far the trace moves toward a higher level, toward a lower one, and the peak falls.
    struct Smoothing
    {
        float attack, release, peakFall;
    };

    // The two loops over every bin of the traces as each of their clones (engine/VectorClones.h)
    // compiles them, the plain one first, for a test that runs every clone this processor supports
    // against the plain one; the ticks run the clone chosen at load time. A clone listed with
    // runsHere false would fault here.
    struct TraceLoopClone
    {
        const char* name;
        bool runsHere;
        void (*smoothLevels) (const float* levels, float* smoothed, float* peaks, size_t count, Smoothing smoothing) noexcept;
        void (*followEnvelopes) (const float* levels, float* low, float* high, size_t count, float d) noexcept;
    };

    static std::vector<TraceLoopClone> traceLoopClones();

private:
    void applyFrames (const Frames& frames, double sampleRateHz, float tiltDbPerOctave);
    // The tilt of each bin in dB, kept until the bin count, FFT size, rate or tilt changes.
    const std::vector<float>& tiltOffsetsFor (size_t binCount, double sampleRateHz, float tiltDbPerOctave);
    void smoothTraces (const float* levels, float attack, float release, float peakFall);
    void tracesChanged();
    void updateBands (int bandCount, double sampleRateHz, float drCoefficient);
    void updateTraceEnvelopes (float drCoefficient);
    void recomputeBands (double sampleRateHz);

    std::vector<float> smoothedTrace; // dB per bin
    std::vector<float> peakTrace;     // dB per bin, never below smoothedTrace
    int traceFftSize = 0;             // bin k of the traces lies at k x sampleRate / traceFftSize Hz
    float highestSmoothedDb = floorDb;
    float highestPeakDb = floorDb;
    std::vector<float> bandLevels;
    std::vector<float> bandDrMin;
    std::vector<float> bandDrMax;
    std::vector<float> bandMaxHold; // never decays
    std::vector<float> traceDrMin;
    std::vector<float> traceDrMax;

    // What the tilt offsets were worked out for.
    struct TiltKey
    {
        size_t binCount = 0;
        int fftSize = 0;
        double sampleRateHz = 0.0;
        float tiltDbPerOctave = 0.0f;

        bool operator== (const TiltKey& other) const noexcept;
    };

    std::vector<float> frameLevels;   // the newest frame combined and tilted, before it is smoothed in
    std::vector<float> tiltOffsetsDb; // dB per bin, for tiltKey
    TiltKey tiltKey;

    // Seconds of analysed audio for which the DR envelopes still follow the levels exactly after
    // the traces restarted from the floor. Left to their own time constant while the traces rise,
    // the lower envelopes would first fall to the floor and then take the whole DR window (up to
    // 30 s) to climb back, drawing full-height DR bars after every order or source change.
    double envelopeRestartSecondsLeft = 0.0;
};
