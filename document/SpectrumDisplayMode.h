#pragma once

#include <juce_core/juce_core.h>

// The RTA band count and whether the bars and the FFT trace are shown. Writers assign a field
// and then call notifyListeners() themselves: a toggle only when the value changed, the state
// loader always once. Message thread only.
struct SpectrumDisplayMode
{
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void displayModeChanged() = 0;
    };

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void notifyListeners();

    int bandCount = 31; // one of the values of the band-resolution table
    bool bandsVisible = true;
    bool fftVisible = false;

    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;
};
