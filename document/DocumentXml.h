#pragma once

#include "document/AnnotationBand.h"
#include "document/AnnotationSnapshot.h"
#include "document/BandModification.h"
#include "document/FreehandStroke.h"
#include "document/FrequencyMeasurement.h"
#include "document/SpectrumDisplayMode.h"
#include "document/SpectrumLimits.h"
#include "document/UuidSet.h"
#include "document/ViewportRange.h"
#include "engine/SignalSource.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

// The stored format: the XML form of the annotation document's items, of the plug-in state's
// root and display parts, and the text conversions they share. Attribute names, their order and
// the conditions under which they are written are what stored projects hold: change none of them.
//
// Readers absorb every fault of a stored document: a missing attribute takes the record's
// default, and values that later code would index, divide or take the logarithm of are made
// safe here, at the edge where outside data comes in (see each reader). Message thread only.
namespace DocumentXml
{
// The version written on the root. It is never read: each older form below is known by its own
// shape, wherever it appears, and read by the function named beside it. tests/fixtures/state
// holds a stored state in each form (the name in brackets), loaded by the state tests.
//
//   6  The current form. Root "Annotations" with "version", "snapshotsVisible",
//      "layersVisible", "analysisSource", "holdFreeze", "sourceColours" (one palette index a
//      source), "bandColourIndex", "defaultDrawingMode"; the items, each "Snapshot" with its own
//      "opacity"; "Viewport"; "SpectrumMode" with "bandCount", "bandsVisible", "fftVisible";
//      the parameter tree "PARAMS" holding every parameter.
//
//   Older forms still read:
//   - Root "Quelvisto" in place of "Annotations", with the same content.
//     isStateRoot [legacy-quelvisto-root]
//   - One "snapshotsOpacity" on the root for every snapshot; now only the default of a
//     snapshot's own "opacity". readDefaultSnapshotOpacity [legacy-snapshots-opacity]
//   - "SpectrumMode" without "bandsVisible": "bandCount" 0 stood for the FFT trace alone, a
//     positive count for the bars alone. readSpectrumMode [legacy-fft-only,
//     legacy-bars-params-disagree]
//   - "fftColourIndex", one palette index for the FFT trace of every source, in place of
//     "sourceColours". readSourceColours [legacy-fft-colour-index]
//   - No "PARAMS": the band resolution follows "SpectrumMode", the DR window and the tilt take
//     their default rows, monitoring stays. QuelvistoProcessor::setStateInformation
//     [legacy-no-parameters]
//   - "PARAMS" without one of the parameters: it takes its default, as in a fresh instance.
//     addMissingParameters in engine/QuelvistoProcessorState.cpp [legacy-parameter-left-out]
//   - The annotation document alone, without "Viewport", "SpectrumMode", "PARAMS" or the
//     root's options: the viewport and the display mode stay as they are, the options take
//     their defaults, the parameters as without "PARAMS". QuelvistoProcessor::
//     setStateInformation [legacy-document-alone]
//
//   Repaired in any version: a parameter tree's binary ("base64:") properties are left out and
//   exponents too long to read are bounded (makeParametersReadable) [numbers-out-of-range], and a
//   "nan" value reads as the parameter's lowest, which the instance that saved it acted on
//   (replaceNanValues in engine/QuelvistoProcessorState.cpp) [numbers-out-of-range]; a
//   "bandCount" of no band layout reads as 31 (readSpectrumMode), and a "Viewport" number that
//   is missing or not finite as the full view's (readViewport) [unknown-band-count]; an item's
//   frequency reads within 17 Hz to 24 kHz, the level of a stroke point or a volume band within
//   -148 to +20 dB, and a cap or a snapshot meter's level within a million dB
//   [positions-beyond-the-plot]; a measurement, band, stroke or snapshot whose id is null or
//   repeats an earlier one's of its list gets a fresh id, and a modification keeps to the first
//   band read under its stored band id (claimUniqueId in AnnotationModel::readFromXml); a
//   snapshot without spectra whose meters and strokes are all dropped is dropped with them
//   (readSnapshot), so that what a save writes reopens whole; a stroke, live or a snapshot's,
//   keeps at most StrokeGeometry::maxStrokePoints of its stored points, as drawn and as
//   displayed, spread evenly along it with their caps and frozen curves (readStroke,
//   readSnapshotStroke; a fixture would be megabytes, so the document tests build such strokes).
inline constexpr int documentVersion = 6;

// Stored spectra use the analyzer's floor for values that are not finite.
inline constexpr float floorDb = SpectrumLimits::floorDb;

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

// Puts one child per item, written by write, in front of the element's children, in the items'
// order. JUCE's addChildElement walks the whole child list at each call, so a document appended
// to item by item takes time quadratic in its size; each child put in front takes one step.
// Build an element's groups from the last one back.
template <typename Items, typename Write>
void prependChildren (juce::XmlElement& parent, const Items& items, Write&& write)
{
    for (auto i = std::make_reverse_iterator (std::end (items)); i != std::make_reverse_iterator (std::begin (items)); ++i)
        parent.prependChildElement (write (*i).release());
}

// The undo history's form of the document, which the host never sees: the stored form, but each
// stroke's element (a live one's "Stroke", a snapshot's "S") without its points, and a snapshot
// stroke's without its frozen curves. Those are held beside the document as they are, keyed by
// the element they were left out of, and shared with the stroke and with every other state while
// the stroke does not change: a state of a document of long strokes takes what one of short
// strokes takes, and an undo gives back the very sequences.
struct HeldStroke
{
    std::shared_ptr<const FreehandStroke::PointSets> points;
    FrozenCurve frozenDrUpper, frozenDrLower, frozenLevelEdge;
};

struct HeldStrokes
{
    std::unordered_map<const juce::XmlElement*, HeldStroke> byElement;
};

std::unique_ptr<juce::XmlElement> writeMeasurement (const FrequencyMeasurement& measurement);
std::unique_ptr<juce::XmlElement> writeBand (const AnnotationBand& band);
std::unique_ptr<juce::XmlElement> writeModification (const BandModification& modification);
// With held, in the undo history's form: what the element leaves out goes into held.
std::unique_ptr<juce::XmlElement> writeStroke (const FreehandStroke& stroke, HeldStrokes* held = nullptr);
std::unique_ptr<juce::XmlElement> writeSnapshot (const AnnotationSnapshot& snapshot, HeldStrokes* held = nullptr);

// Each reader returns null when the item cannot stand and is dropped. With held, the element is
// of the undo history's form, and a stroke takes its sequences from held, exactly as they were.
std::unique_ptr<FrequencyMeasurement> readMeasurement (const juce::XmlElement& element);
std::unique_ptr<AnnotationBand> readBand (const juce::XmlElement& element);
// bandIdNow gives, for the band id a modification was stored with, the id that the band read
// under it holds now, or the null id when no band was read under it; such a modification is
// dropped.
std::unique_ptr<BandModification> readModification (const juce::XmlElement& element,
                                                    const std::function<juce::Uuid (const juce::Uuid&)>& bandIdNow);
std::unique_ptr<FreehandStroke> readStroke (const juce::XmlElement& element, const HeldStrokes* held = nullptr);
std::unique_ptr<AnnotationSnapshot> readSnapshot (const juce::XmlElement& element, int defaultOpacity, const HeldStrokes* held = nullptr);

// Gives an item read from a document the id it keeps. A stored id that is null, which no lookup
// finds, or that an earlier item of the same list holds, which lookups (first match) and removals
// (last match) would take for that item's, is replaced by a fresh one. idsRead holds the ids of
// the list's items read so far.
void claimUniqueId (juce::Uuid& id, UuidSet& idsRead);

//==============================================================================
// The root and the display parts of the plug-in state.

inline constexpr const char* viewportTag = "Viewport";
inline constexpr const char* spectrumModeTag = "SpectrumMode";

// True for the two root names a stored state may have, "Annotations" and "Quelvisto".
bool isStateRoot (const juce::XmlElement& root);

// The opacity step a snapshot without its own "opacity" takes: "snapshotsOpacity" clamped to
// the six steps, 0 when it is missing.
int readDefaultSnapshotOpacity (const juce::XmlElement& root);

// The five palette indices of sourceColours as decimal integers joined by commas.
juce::String sourceColoursToText (const std::array<int, signalSourceCount>& colours);
// Read from "sourceColours", or from "fftColourIndex" when that text is missing or empty.
// Palette indices are not limited here: the palette reduces them where they are used.
std::array<int, signalSourceCount> readSourceColours (const juce::XmlElement& root);

std::unique_ptr<juce::XmlElement> writeSpectrumMode (const SpectrumDisplayMode& mode);
// Sets the three fields from a "SpectrumMode" element without telling the listeners; the band
// count becomes one of the band table's.
void readSpectrumMode (const juce::XmlElement& element, SpectrumDisplayMode& mode);

std::unique_ptr<juce::XmlElement> writeViewport (const ViewportRange& viewport);
// Applies a "Viewport" element through the range's setters, so their clamps and change tests
// hold; an element of another name changes nothing.
void readViewport (const juce::XmlElement& element, ViewportRange& viewport);

// Makes a stored parameter tree safe for juce::ValueTree::fromXml and the parameters' decimal
// reader: that decodes any attribute named "base64:..." trusting the byte count it starts with
// (which can throw or allocate without bound). No parameter tree of this plug-in holds binary
// properties, so those attributes go; the rest keep their text unless it holds an exponent too
// long to read.
void makeParametersReadable (juce::XmlElement& parameters);
} // namespace DocumentXml
