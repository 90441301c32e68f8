/*
 * Clamps the requested frequency and level ranges into their spans and widens them to a minimum
 * width. A range is stored and reported to listeners only when an end moves by more than a small
 * tolerance. XML reading and writing go through DocumentXml.
 */
#include "document/ViewportRange.h"

#include "document/DocumentXml.h"

#include <cmath>

namespace
{
constexpr float changeTolerance = 1.0e-6f;
} // namespace

void ViewportRange::setFreqRange (float lo, float hi)
{
    lo = juce::jlimit (lowestFreqHz, highestFreqHz, lo);
    hi = juce::jlimit (lowestFreqHz, highestFreqHz, hi);

    // Widens to at least one octave: lo 10000 and hi 12000 give hi 20000.
    hi = juce::jmax (hi, minimumSpanRatio * lo);

    // When widening pushed hi past 24000, hi is pinned there and lo is held at or below 12000,
    // keeping the octave: lo 20000 gives lo 12000, hi 24000.
    if (hi > highestFreqHz)
    {
        hi = highestFreqHz;
        lo = juce::jlimit (lowestFreqHz, highestFreqHz / minimumSpanRatio, lo);
    }

    storeIfChanged (minFreq, maxFreq, lo, hi);
}

void ViewportRange::setDbRange (float lo, float hi)
{
    lo = juce::jlimit (lowestDb, highestDb, lo);
    hi = juce::jlimit (lowestDb, highestDb, hi);

    // The same rule in dB: lo 18 and hi 19 give hi 24, which is then pinned to 20 with lo 14.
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
    DocumentXml::readViewport (element, *this);
}

std::unique_ptr<juce::XmlElement> ViewportRange::createXml() const
{
    return DocumentXml::writeViewport (*this);
}

void ViewportRange::storeIfChanged (float& low, float& high, float newLow, float newHigh)
{
    // Both ends within 1e-6 of the stored ones count as no change, and nothing is stored or
    // reported.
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
