#pragma once

#include "document/SpectrumLimits.h"

#include <juce_core/juce_core.h>

// The visible frequency range in Hz and level range in dB of the plot. Views read the fields
// directly; the setters keep the range inside its clamps and tell the listeners once per change.
// Message thread only.
struct ViewportRange
{
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void viewportRangeChanged() = 0;
    };

    static constexpr float fullMinFreqHz = 19.9f;
    static constexpr float fullMaxFreqHz = 20100.0f;
    static constexpr float fullMinDb = -102.0f;
    static constexpr float fullMaxDb = 10.0f;

    static constexpr float lowestFreqHz = SpectrumLimits::lowestFrequencyHz;
    static constexpr float highestFreqHz = SpectrumLimits::highestFrequencyHz;
    static constexpr float lowestDb = SpectrumLimits::lowestLevelDb;
    static constexpr float highestDb = SpectrumLimits::highestLevelDb;
    static constexpr float minimumSpanRatio = 2.0f; // one octave
    static constexpr float minimumSpanDb = 6.0f;

    void setFreqRange (float lo, float hi);
    void setDbRange (float lo, float hi);

    // Applies a stored "Viewport" element through the same clamps and change tests as the
    // setters; an element of another name changes nothing.
    void readFromXml (const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createXml() const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    float minFreq = fullMinFreqHz;
    float maxFreq = fullMaxFreqHz;
    float minDB = fullMinDb;
    float maxDB = fullMaxDb;

    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;

private:
    void storeIfChanged (float& low, float& high, float newLow, float newHigh);
};
