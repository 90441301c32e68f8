#include "document/ViewportRange.h"

#include "document/StoredNumber.h"

#include <cmath>

namespace
{
constexpr float changeTolerance = 1.0e-6f;
} // namespace

void ViewportRange::setFreqRange (float lo, float hi)
{
    lo = juce::jlimit (lowestFreqHz, highestFreqHz, lo);
    hi = juce::jlimit (lowestFreqHz, highestFreqHz, hi);

    // The range spans at least one octave.
    hi = juce::jmax (hi, 2.0f * lo);

    if (hi > highestFreqHz)
    {
        hi = highestFreqHz;
        lo = juce::jlimit (lowestFreqHz, highestFreqHz / 2.0f, lo);
    }

    storeIfChanged (minFreq, maxFreq, lo, hi);
}

void ViewportRange::setDbRange (float lo, float hi)
{
    lo = juce::jlimit (lowestDb, highestDb, lo);
    hi = juce::jlimit (lowestDb, highestDb, hi);

    if (hi - lo < minimumSpanDb)
        hi = lo + minimumSpanDb;

    if (hi > highestDb)
    {
        hi = highestDb;
        lo = juce::jlimit (lowestDb, highestDb - minimumSpanDb, lo);
    }

    storeIfChanged (minDB, maxDB, lo, hi);
}

void ViewportRange::readFromXml (const juce::XmlElement& element)
{
    if (! element.hasTagName ("Viewport"))
        return;

    // A stored value that is not a finite number takes the default, so no view divides by it.
    const auto number = [&element] (const char* name, float fallback) {
        const auto value = StoredNumber::readFloat (element, name, fallback);
        return std::isfinite (value) ? value : fallback;
    };

    setFreqRange (number ("minFreq", fullMinFreqHz), number ("maxFreq", fullMaxFreqHz));
    setDbRange (number ("minDB", fullMinDb), number ("maxDB", fullMaxDb));
}

std::unique_ptr<juce::XmlElement> ViewportRange::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("Viewport");
    element->setAttribute ("minFreq", (double) minFreq);
    element->setAttribute ("maxFreq", (double) maxFreq);
    element->setAttribute ("minDB", (double) minDB);
    element->setAttribute ("maxDB", (double) maxDB);
    return element;
}

void ViewportRange::storeIfChanged (float& low, float& high, float newLow, float newHigh)
{
    if (std::abs (newLow - low) <= changeTolerance && std::abs (newHigh - high) <= changeTolerance)
        return;

    low = newLow;
    high = newHigh;
    listeners.call ([] (Listener& l) { l.viewportRangeChanged(); });
}

void ViewportRange::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ViewportRange::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
