#pragma once

#include "document/AnnotationBand.h"
#include "document/AnnotationSnapshot.h"
#include "document/BandModification.h"
#include "document/FreehandStroke.h"
#include "document/FrequencyMeasurement.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// The XML form of the annotation document's items, and the text conversions that the plug-in
// state shares with it. Attribute names, their order and the conditions under which they are
// written are what stored projects hold: change none of them.
//
// Readers absorb every fault of a stored document: a missing attribute takes the record's
// default, and values that later code would index, divide or take the logarithm of are made
// safe here, at the edge where outside data comes in (see each reader). Message thread only.
namespace DocumentXml
{
// The document version written on the root. History:
//   6: current form.
// Forms older documents use and the reader still accepts: one "snapshotsOpacity" on the root for
// every snapshot in place of each snapshot's "opacity". The number itself is never read.
inline constexpr int documentVersion = 6;

// Stored spectra use the analyzer's floor for values that are not finite.
inline constexpr float floorDb = -100.0f;

// "left", "right", "side", "stereo" for SignalSource 0, 1, 3, 4; "mid" for 2 and anything else.
juce::String signalSourceToText (int source);
// The five words exactly (case-sensitive); anything else gives fallback.
int parseSignalSource (const juce::String& text, int fallback);

// Little-endian IEEE single-precision floats in JUCE's MemoryBlock base-64 form ("count.data").
juce::String floatArrayToBase64 (const std::vector<float>& values);
// Decodes that form without trusting the byte count in front of the '.': the result holds at
// most as many whole floats as the characters present can carry, so a malformed count can
// neither throw nor allocate more than the text's own size. Empty for a missing '.', a count
// that is not positive, or fewer than four bytes.
std::vector<float> floatArrayFromBase64 (const juce::String& text);

std::unique_ptr<juce::XmlElement> writeMeasurement (const FrequencyMeasurement& measurement);
std::unique_ptr<juce::XmlElement> writeBand (const AnnotationBand& band);
std::unique_ptr<juce::XmlElement> writeModification (const BandModification& modification);
std::unique_ptr<juce::XmlElement> writeStroke (const FreehandStroke& stroke);
std::unique_ptr<juce::XmlElement> writeSnapshot (const AnnotationSnapshot& snapshot);

// Each reader returns null when the item cannot stand and is dropped.
std::unique_ptr<FrequencyMeasurement> readMeasurement (const juce::XmlElement& element);
std::unique_ptr<AnnotationBand> readBand (const juce::XmlElement& element);
std::unique_ptr<BandModification> readModification (const juce::XmlElement& element,
                                                    const std::function<bool (const juce::Uuid&)>& bandExists);
std::unique_ptr<FreehandStroke> readStroke (const juce::XmlElement& element);
std::unique_ptr<AnnotationSnapshot> readSnapshot (const juce::XmlElement& element, int defaultOpacity);
} // namespace DocumentXml
