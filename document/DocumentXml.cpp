#include "document/DocumentXml.h"

#include "document/AnnotationModel.h"
#include "document/StoredNumber.h"
#include "engine/AnalysisChoices.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>

namespace DocumentXml
{
namespace
{
//==============================================================================
// JUCE's 6-bit alphabet for memory blocks, and how its decoder reads text: every character from
// '+' to 'z' takes six bits (those outside the alphabet count as 0), every other one is skipped.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int firstDecodedChar = '+';
constexpr int decodedCharCount = 'z' - '+' + 1;

constexpr std::array<juce::uint8, decodedCharCount> makeDecodingTable()
{
    std::array<juce::uint8, decodedCharCount> table{};

    for (int value = 0; value < 64; ++value)
        table[(size_t) (base64Alphabet[value] - firstDecodedChar)] = (juce::uint8) value;

    return table;
}

constexpr auto decodingTable = makeDecodingTable();

// The characters MemoryBlock::toBase64Encoding writes after the '.': six bits each, the last one
// padded with zero bits.
constexpr size_t base64CharCount (size_t bytes) noexcept
{
    return (bytes * 8 + 5) / 6;
}

bool carriesBits (juce::juce_wchar c) noexcept
{
    return c >= firstDecodedChar && c < firstDecodedChar + decodedCharCount;
}

// The decimal byte count in front of the '.', read as leniently as String::getIntValue, but
// negative counts give 0 and the value stops growing once it passes limit.
size_t readByteCount (juce::String::CharPointerType text, juce::String::CharPointerType dot, size_t limit)
{
    text.incrementToEndOfWhitespace();

    if (*text == '-')
        return 0;

    if (*text == '+')
        ++text;

    size_t count = 0;

    for (; text != dot && text.isDigit() && count <= limit; ++text)
        count = count * 10 + (size_t) (*text - '0');

    return juce::jmin (count, limit);
}

//==============================================================================
// The stored word of each signal source, in SignalSource order.
constexpr std::array<const char*, signalSourceCount> sourceWords{ "left", "right", "mid", "side", "stereo" };

const char* textOf (SignalSource source) noexcept
{
    return sourceWords[(size_t) source];
}

std::optional<SignalSource> sourceFromText (const juce::String& text)
{
    for (size_t i = 0; i < sourceWords.size(); ++i)
        if (text == sourceWords[i])
            return static_cast<SignalSource> (i);

    return std::nullopt;
}

//==============================================================================
const juce::Colour measurementColour{ 0xff00c9db };
const juce::Colour strokeColour{ 0xffff6b6b };
const juce::Colour snapshotColour{ 0xffffffff };
constexpr int maxOpacityStep = 5;

// No host runs below 1 Hz; below it the bin positions of a snapshot (frequency x fftSize /
// sampleRate) leave what the views can turn into indices, and a tiny rate overflows them.
constexpr double lowestSampleRateHz = 1.0;

bool isFinite (double value) noexcept { return std::isfinite (value); }
bool isUsableFrequency (float hz) noexcept { return std::isfinite (hz) && hz > 0.0f; }

// Positions come in within the widest span anything is drawn over, as the viewport's clamps and a
// drawn stroke's keep them: the views take logarithms of frequencies and turn both into pixels,
// and a stored 1e-45 Hz or 3.4e38 dB, finite as it is, maps to no pixel at all.
float withinFrequencies (float hz) noexcept
{
    return juce::jlimit (SpectrumLimits::lowestFrequencyHz, SpectrumLimits::highestFrequencyHz, hz);
}

float withinLevels (float db) noexcept
{
    return juce::jlimit (SpectrumLimits::lowestLevelDb, SpectrumLimits::highestLevelDb, db);
}

// Levels the analyzer measured (a stroke's caps, a snapshot's meters) may lie beyond the plot, with
// the tilt above +20 dB: they are kept as measured within a million dB. Stroke geometry squares
// level differences in float, so a cap of -6e24 dB would make its curves infinite.
constexpr float farthestLevelDb = 1.0e6f;

float withinMeasuredLevels (float db) noexcept
{
    return juce::jlimit (-farthestLevelDb, farthestLevelDb, db);
}

using StoredNumber::readFloat;

juce::Colour readColour (const juce::XmlElement& e, const char* name, juce::Colour fallback)
{
    return juce::Colour::fromString (e.getStringAttribute (name, fallback.toString()));
}

// A position that is not finite means no known position.
double readTimeline (const juce::XmlElement& e)
{
    const auto seconds = StoredNumber::readDouble (e, "timeline", -1.0);
    return isFinite (seconds) ? seconds : -1.0;
}

void writeTimeline (juce::XmlElement& e, double seconds)
{
    if (seconds >= 0.0)
        e.setAttribute ("timeline", seconds);
}

void writeFalseFlag (juce::XmlElement& e, const char* name, bool value)
{
    if (! value)
        e.setAttribute (name, 0);
}

FrozenCurve readLevelArray (const juce::XmlElement& e, const char* name)
{
    const auto text = e.getStringAttribute (name);
    auto values = floatArrayFromBase64 (text);
    auto replaced = false;

    for (auto& v : values)
    {
        if (! std::isfinite (v))
        {
            v = floorDb;
            replaced = true;
        }
    }

    // The text is kept to be written again only when it is the very one the writer makes of these
    // values: the byte count of them all, a dot, and the characters that encode exactly those bytes.
    const auto bytes = values.size() * sizeof (juce::uint32);
    const auto byteCount = juce::String (bytes);
    const auto isWritersText = ! replaced && ! values.empty() && text.startsWith (byteCount + ".")
                               && (size_t) text.length() == (size_t) byteCount.length() + 1 + base64CharCount (bytes);

    return isWritersText ? FrozenCurve (std::move (values), text) : FrozenCurve (std::move (values));
}

//==============================================================================
// JUCE keeps an element's children in a singly linked list, and addChildElement walks it to its
// end at each call: a document appended child by child takes time quadratic in its items and
// points. Putting a child in front is one step, so children are built from the last one back.
void prependPoints (juce::XmlElement& parent,
                    const char* childName,
                    const std::vector<FreehandStroke::Point>& points,
                    const std::vector<float>& caps)
{
    for (auto i = points.size(); i-- > 0;)
    {
        auto child = std::make_unique<juce::XmlElement> (childName);
        child->setAttribute ("freq", (double) points[i].x);
        child->setAttribute ("dB", (double) points[i].y);

        if (i < caps.size())
            child->setAttribute ("cap", (double) caps[i]);

        parent.prependChildElement (child.release());
    }
}

// A point that cannot be placed on the logarithmic axis, or whose level is not finite, is left
// out with its cap; a cap that is not finite becomes the point's level, as a missing one does.
void readPoint (const juce::XmlElement& child, std::vector<FreehandStroke::Point>& points, std::vector<float>& caps)
{
    const auto hz = readFloat (child, "freq", 0.0f);
    const auto db = readFloat (child, "dB", 0.0f);

    if (! isUsableFrequency (hz) || ! std::isfinite (db))
        return;

    const auto level = withinLevels (db);
    const auto cap = readFloat (child, "cap", level);
    points.push_back ({ withinFrequencies (hz), level });
    caps.push_back (std::isfinite (cap) ? withinMeasuredLevels (cap) : level);
}

// A stored stroke keeps at most StrokeGeometry::maxStrokePoints points, spread evenly along it,
// with the values that belong to each kept point (caps, frozen curves of the same length). No
// editor draws more, and every one more would cost each display rebuild, save and undo state.
void keepWithinStrokeBound (std::vector<FreehandStroke::Point>& points, std::initializer_list<std::vector<float>*> perPoint)
{
    const auto count = points.size();

    if (count <= (size_t) StrokeGeometry::maxStrokePoints)
        return;

    const auto kept = StrokeGeometry::evenlySpreadIndices (points, (size_t) StrokeGeometry::maxStrokePoints);

    // The indices rise and none lies below its place, so each value moves down or stays.
    const auto keep = [&kept] (auto& values) {
        for (size_t k = 0; k < kept.size(); ++k)
            values[k] = values[kept[k]];

        values.resize (kept.size());
    };

    keep (points);

    for (auto* values : perPoint)
        if (values->size() == count)
            keep (*values);
}

bool sourceEqualsDisplay (const FreehandStroke& stroke)
{
    if (stroke.points.size() != stroke.sourcePoints.size() || stroke.caps.size() != stroke.sourceCaps.size())
        return false;

    // Exact comparison: a source that differs in the last bit must still be written. A NaN
    // never compares equal.
    for (size_t i = 0; i < stroke.points.size(); ++i)
        if (! (juce::exactlyEqual (stroke.points[i].x, stroke.sourcePoints[i].x)
               && juce::exactlyEqual (stroke.points[i].y, stroke.sourcePoints[i].y)))
            return false;

    for (size_t i = 0; i < stroke.caps.size(); ++i)
        if (! juce::exactlyEqual (stroke.caps[i], stroke.sourceCaps[i]))
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> writeSnapshotStroke (const FreehandStroke& stroke, HeldStrokes* held)
{
    auto e = std::make_unique<juce::XmlElement> ("S");
    e->setAttribute ("note", stroke.note);
    e->setAttribute ("colour", stroke.colour.toString());
    writeTimeline (*e, stroke.timeline);
    writeFalseFlag (*e, "visible", stroke.visible);

    if (stroke.drawingMode != 0)
        e->setAttribute ("drawingMode", stroke.drawingMode);

    if (held != nullptr)
    {
        held->byElement[e.get()] = { stroke.sharedPointSets(), stroke.frozenDrUpper, stroke.frozenDrLower, stroke.frozenLevelEdge };
        return e;
    }

    if (! stroke.frozenDrUpper.empty())
    {
        e->setAttribute ("frozenDrUpper", stroke.frozenDrUpper.storedText());
        e->setAttribute ("frozenDrLower", stroke.frozenDrLower.storedText());
        e->setAttribute ("frozenLevelEdge", stroke.frozenLevelEdge.storedText());
    }

    prependPoints (*e, "SP", stroke.points, stroke.caps);
    return e;
}

// What the undo history's form held of a stroke's element; null for an element it did not write.
const HeldStroke* heldFor (const HeldStrokes& held, const juce::XmlElement& e)
{
    const auto found = held.byElement.find (&e);
    return found != held.byElement.end() ? &found->second : nullptr;
}

// A stroke of the undo history's form takes back its sequences as they were held. Like any
// stroke of fewer than two display points, one without them is dropped.
std::unique_ptr<FreehandStroke> withHeldPoints (std::unique_ptr<FreehandStroke> stroke, const HeldStroke* held)
{
    if (held != nullptr)
        stroke->setPointSets (held->points);

    return stroke->points.size() >= 2 ? std::move (stroke) : nullptr;
}

// The painters use the frozen curves only with one value per display point; other lengths are
// dropped, and a value that is not finite is replaced by the point's own level.
std::vector<float> readFrozenCurve (const juce::XmlElement& e, const char* name, const std::vector<FreehandStroke::Point>& points)
{
    auto values = floatArrayFromBase64 (e.getStringAttribute (name));

    if (values.size() != points.size())
        return {};

    for (size_t i = 0; i < values.size(); ++i)
        if (! std::isfinite (values[i]))
            values[i] = points[i].y;

    return values;
}

std::unique_ptr<FreehandStroke> readSnapshotStroke (const juce::XmlElement& e, const HeldStrokes* held)
{
    auto stroke = std::make_unique<FreehandStroke>();
    stroke->note = e.getStringAttribute ("note");
    stroke->colour = readColour (e, "colour", strokeColour);
    stroke->timeline = readTimeline (e);
    stroke->visible = e.getBoolAttribute ("visible", true);
    stroke->completed = true;
    stroke->drawingMode = e.getIntAttribute ("drawingMode", 0);
    stroke->pointScale = 4;
    stroke->labelVisible = true;

    if (held != nullptr)
    {
        const auto* kept = heldFor (*held, e);
        stroke = withHeldPoints (std::move (stroke), kept);

        if (stroke != nullptr)
        {
            stroke->frozenDrUpper = kept->frozenDrUpper;
            stroke->frozenDrLower = kept->frozenDrLower;
            stroke->frozenLevelEdge = kept->frozenLevelEdge;
        }

        return stroke;
    }

    for (auto* child : e.getChildWithTagNameIterator ("SP"))
        readPoint (*child, stroke->points, stroke->caps);

    if (stroke->points.size() < 2)
        return nullptr;

    auto upper = readFrozenCurve (e, "frozenDrUpper", stroke->points);
    auto lower = readFrozenCurve (e, "frozenDrLower", stroke->points);
    auto levelEdge = readFrozenCurve (e, "frozenLevelEdge", stroke->points);

    if (upper.empty() || lower.empty() || levelEdge.empty())
        upper = lower = levelEdge = {};

    keepWithinStrokeBound (stroke->points, { &stroke->caps, &upper, &lower, &levelEdge });
    stroke->frozenDrUpper = std::move (upper);
    stroke->frozenDrLower = std::move (lower);
    stroke->frozenLevelEdge = std::move (levelEdge);
    stroke->sourcePoints = stroke->points;
    stroke->sourceCaps = stroke->caps;
    return stroke;
}

std::unique_ptr<juce::XmlElement> writeSnapshotMeasurement (const SnapshotMeasurement& m)
{
    auto e = std::make_unique<juce::XmlElement> ("M");
    e->setAttribute ("freq", (double) m.freq);
    e->setAttribute ("level", (double) m.level);
    e->setAttribute ("drMin", (double) m.drMin);
    e->setAttribute ("drMax", (double) m.drMax);
    e->setAttribute ("note", m.note);
    e->setAttribute ("colour", m.colour.toString());
    writeFalseFlag (*e, "visible", m.visible);
    return e;
}

bool readSnapshotMeasurement (const juce::XmlElement& e, SnapshotMeasurement& m)
{
    const auto level = [&e] (const char* name) {
        const auto db = readFloat (e, name, 0.0f);
        return std::isfinite (db) ? withinMeasuredLevels (db) : floorDb;
    };

    m.freq = readFloat (e, "freq", 1000.0f);
    m.level = level ("level");
    m.drMin = level ("drMin");
    m.drMax = level ("drMax");
    m.note = e.getStringAttribute ("note");
    m.colour = readColour (e, "colour", measurementColour);
    m.visible = e.getBoolAttribute ("visible", true);

    if (! isUsableFrequency (m.freq))
        return false;

    m.freq = withinFrequencies (m.freq);
    return true;
}

// The views index the band sequences by band number up to bandCount and interpolate between
// neighbouring FFT bins, so sequences too short for them are dropped here.
void makeSpectraSafe (AnnotationSnapshot& s)
{
    if (! (isFinite (s.sampleRate) && s.sampleRate >= lowestSampleRateHz))
        s.sampleRate = SpectrumLimits::fallbackSampleRateHz;

    if (s.fftSize <= 0)
        s.fftSize = 32768;

    if (s.fftMagnitudes.size() < 2)
        s.fftMagnitudes = {};

    // Longer sequences are kept as stored, so that a save writes them back: the views read only
    // their first bandCount values.
    if (s.bandCount <= 0 || s.bandMagnitudes.size() < (size_t) s.bandCount)
    {
        s.bandCount = 0;
        s.bandMagnitudes = {};
        s.bandDrMin = {};
    }
    else if (s.bandDrMin.size() < (size_t) s.bandCount)
    {
        s.bandDrMin = {};
    }
}
} // namespace

//==============================================================================
juce::String signalSourceToText (int source)
{
    const auto known = source >= 0 && source < signalSourceCount;
    return textOf (known ? static_cast<SignalSource> (source) : SignalSource::mid);
}

int parseSignalSource (const juce::String& text, int fallback)
{
    const auto source = sourceFromText (text);
    return source.has_value() ? (int) *source : fallback;
}

juce::String floatArrayToBase64 (const std::vector<float>& values)
{
    juce::MemoryBlock block (values.size() * sizeof (juce::uint32));

    for (size_t i = 0; i < values.size(); ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &values[i], sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (static_cast<char*> (block.getData()) + i * sizeof (bits), &bits, sizeof (bits));
    }

    return block.toBase64Encoding();
}

std::vector<float> floatArrayFromBase64 (const juce::String& text)
{
    const auto start = text.getCharPointer();
    const auto dot = juce::CharacterFunctions::find (start, (juce::juce_wchar) '.');

    if (dot.isEmpty())
        return {};

    size_t charsWithBits = 0;

    for (auto p = dot + 1; ! p.isEmpty(); ++p)
        if (carriesBits (*p))
            ++charsWithBits;

    const auto bytesPresent = charsWithBits * 6 / 8;
    const auto floatCount = readByteCount (start, dot, bytesPresent) / sizeof (juce::uint32);

    std::vector<float> values;
    values.reserve (floatCount);

    juce::uint32 bitBuffer = 0;
    int bitsBuffered = 0;
    std::array<juce::uint8, 4> bytes{};
    size_t bytesInFloat = 0;

    for (auto p = dot + 1; ! p.isEmpty() && values.size() < floatCount; ++p)
    {
        if (! carriesBits (*p))
            continue;

        // Bits fill each byte from its lowest bit up, as MemoryBlock::setBitRange does.
        bitBuffer |= (juce::uint32) decodingTable[(size_t) (*p - firstDecodedChar)] << bitsBuffered;
        bitsBuffered += 6;

        while (bitsBuffered >= 8 && values.size() < floatCount)
        {
            bytes[bytesInFloat++] = (juce::uint8) (bitBuffer & 0xff);
            bitBuffer >>= 8;
            bitsBuffered -= 8;

            if (bytesInFloat == bytes.size())
            {
                const auto bits = juce::ByteOrder::littleEndianInt (bytes.data());
                float value;
                std::memcpy (&value, &bits, sizeof (value));
                values.push_back (value);
                bytesInFloat = 0;
            }
        }
    }

    return values;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> writeMeasurement (const FrequencyMeasurement& m)
{
    auto e = std::make_unique<juce::XmlElement> ("Measurement");
    e->setAttribute ("id", m.id.toString());
    e->setAttribute ("freq", (double) m.freq);
    e->setAttribute ("note", m.note);
    e->setAttribute ("colour", m.colour.toString());
    writeTimeline (*e, m.timeline);
    writeFalseFlag (*e, "visible", m.visible);
    writeFalseFlag (*e, "labelVisible", m.labelVisible);
    return e;
}

std::unique_ptr<juce::XmlElement> writeBand (const AnnotationBand& band)
{
    auto e = std::make_unique<juce::XmlElement> ("Band");
    e->setAttribute ("id", band.id.toString());
    e->setAttribute ("type", band.isVolume ? "volume" : "frequency");
    e->setAttribute ("value1", (double) band.value1);
    e->setAttribute ("value2", (double) band.value2);
    e->setAttribute ("note", band.note);
    e->setAttribute ("colour", band.colour.toString());
    writeTimeline (*e, band.timeline);
    return e;
}

std::unique_ptr<juce::XmlElement> writeModification (const BandModification& modification)
{
    auto e = std::make_unique<juce::XmlElement> ("Modification");
    e->setAttribute ("id", modification.id.toString());
    e->setAttribute ("bandId", modification.bandId.toString());
    e->setAttribute ("delta", (double) modification.delta);
    e->setAttribute ("nearIsValue1", modification.nearIsValue1 ? 1 : 0);
    e->setAttribute ("nearText", modification.nearText);
    e->setAttribute ("farText", modification.farText);
    return e;
}

std::unique_ptr<juce::XmlElement> writeStroke (const FreehandStroke& stroke, HeldStrokes* held)
{
    auto e = std::make_unique<juce::XmlElement> ("Stroke");
    e->setAttribute ("id", stroke.id.toString());
    e->setAttribute ("note", stroke.note);
    e->setAttribute ("colour", stroke.colour.toString());
    writeTimeline (*e, stroke.timeline);

    if (stroke.completed)
        e->setAttribute ("completed", 1);

    writeFalseFlag (*e, "visible", stroke.visible);
    writeFalseFlag (*e, "labelVisible", stroke.labelVisible);

    if (stroke.pointScale != 4)
        e->setAttribute ("pointScale", stroke.pointScale);

    if (stroke.drawingMode != 0)
        e->setAttribute ("drawingMode", stroke.drawingMode);

    if (held != nullptr)
    {
        held->byElement[e.get()].points = stroke.sharedPointSets();
        return e;
    }

    // The source points go in first so that the display points come before them.
    if (! sourceEqualsDisplay (stroke))
        prependPoints (*e, "SS", stroke.sourcePoints, stroke.sourceCaps);

    prependPoints (*e, "SP", stroke.points, stroke.caps);
    return e;
}

std::unique_ptr<juce::XmlElement> writeSnapshot (const AnnotationSnapshot& s, HeldStrokes* held)
{
    auto e = std::make_unique<juce::XmlElement> ("Snapshot");
    e->setAttribute ("id", s.id.toString());
    e->setAttribute ("bandCount", s.bandCount);
    e->setAttribute ("sampleRate", s.sampleRate);
    e->setAttribute ("fftSize", s.fftSize);
    e->setAttribute ("note", s.note);

    if (s.source != (int) SignalSource::mid)
        e->setAttribute ("source", signalSourceToText (s.source));

    writeTimeline (*e, s.timeline);
    writeFalseFlag (*e, "visible", s.visible);
    writeFalseFlag (*e, "fftLayerVisible", s.fftLayerVisible);
    writeFalseFlag (*e, "rtaLayerVisible", s.rtaLayerVisible);

    if (s.opacity != 0)
        e->setAttribute ("opacity", s.opacity);

    if (s.colour != snapshotColour)
        e->setAttribute ("colour", s.colour.toString());

    if (! s.fftMagnitudes.empty())
        e->setAttribute ("fftMagnitudes", s.fftMagnitudes.storedText());

    if (! s.bandMagnitudes.empty())
        e->setAttribute ("bandMagnitudes", s.bandMagnitudes.storedText());

    if (! s.bandDrMin.empty())
        e->setAttribute ("bandDrMin", s.bandDrMin.storedText());

    // Strokes first, so that the meters come before them.
    prependChildren (*e, s.strokes, [held] (const FreehandStroke& stroke) { return writeSnapshotStroke (stroke, held); });
    prependChildren (*e, s.measurements, [] (const SnapshotMeasurement& m) { return writeSnapshotMeasurement (m); });
    return e;
}

//==============================================================================
std::unique_ptr<FrequencyMeasurement> readMeasurement (const juce::XmlElement& e)
{
    auto m = std::make_unique<FrequencyMeasurement>();
    m->id = juce::Uuid (e.getStringAttribute ("id"));
    m->freq = readFloat (e, "freq", 1000.0f);
    m->note = e.getStringAttribute ("note");
    m->colour = readColour (e, "colour", measurementColour);
    m->timeline = readTimeline (e);
    m->visible = e.getBoolAttribute ("visible", true);
    m->labelVisible = e.getBoolAttribute ("labelVisible", true);

    // A meter sits on the logarithmic frequency axis.
    if (! isUsableFrequency (m->freq))
        return nullptr;

    m->freq = withinFrequencies (m->freq);
    return m;
}

std::unique_ptr<AnnotationBand> readBand (const juce::XmlElement& e)
{
    auto band = std::make_unique<AnnotationBand>();
    band->id = juce::Uuid (e.getStringAttribute ("id"));
    band->isVolume = e.getStringAttribute ("type") == "volume";
    band->value1 = readFloat (e, "value1", 100.0f);
    band->value2 = readFloat (e, "value2", 200.0f);
    band->note = e.getStringAttribute ("note");
    band->colour = readColour (e, "colour", measurementColour);
    band->timeline = readTimeline (e);

    const auto usable = [&band] (float value) { return band->isVolume ? std::isfinite (value) : isUsableFrequency (value); };

    if (! (usable (band->value1) && usable (band->value2)))
        return nullptr;

    const auto onItsAxis = [&band] (float value) { return band->isVolume ? withinLevels (value) : withinFrequencies (value); };
    band->value1 = onItsAxis (band->value1);
    band->value2 = onItsAxis (band->value2);
    return band;
}

std::unique_ptr<BandModification> readModification (const juce::XmlElement& e,
                                                    const std::function<juce::Uuid (const juce::Uuid&)>& bandIdNow)
{
    auto modification = std::make_unique<BandModification>();
    modification->id = juce::Uuid (e.getStringAttribute ("id"));
    modification->bandId = bandIdNow (juce::Uuid (e.getStringAttribute ("bandId")));
    modification->delta = readFloat (e, "delta", 0.0f);
    modification->nearIsValue1 = e.getBoolAttribute ("nearIsValue1", true);
    modification->nearText = e.getStringAttribute ("nearText");
    modification->farText = e.getStringAttribute ("farText");

    if (! std::isfinite (modification->delta))
        modification->delta = 0.0f;

    return modification->bandId.isNull() ? nullptr : std::move (modification);
}

std::unique_ptr<FreehandStroke> readStroke (const juce::XmlElement& e, const HeldStrokes* held)
{
    auto stroke = std::make_unique<FreehandStroke>();
    stroke->id = juce::Uuid (e.getStringAttribute ("id"));
    stroke->note = e.getStringAttribute ("note");
    stroke->colour = readColour (e, "colour", strokeColour);
    stroke->timeline = readTimeline (e);
    stroke->completed = e.getBoolAttribute ("completed", false);
    stroke->visible = e.getBoolAttribute ("visible", true);
    stroke->labelVisible = e.getBoolAttribute ("labelVisible", true);
    stroke->pointScale = e.getIntAttribute ("pointScale", 4);
    stroke->drawingMode = e.getIntAttribute ("drawingMode", 0);

    if (held != nullptr)
        return withHeldPoints (std::move (stroke), heldFor (*held, e));

    for (auto* child : e.getChildIterator())
    {
        if (child->hasTagName ("SP"))
            readPoint (*child, stroke->points, stroke->caps);
        else if (child->hasTagName ("SS"))
            readPoint (*child, stroke->sourcePoints, stroke->sourceCaps);
    }

    keepWithinStrokeBound (stroke->points, { &stroke->caps });
    keepWithinStrokeBound (stroke->sourcePoints, { &stroke->sourceCaps });

    if (stroke->sourcePoints.empty())
    {
        stroke->sourcePoints = stroke->points;
        stroke->sourceCaps = stroke->caps;
    }

    // Band count 0: a stroke on the band-centre row keeps its stored display points until the
    // display tells it the current band count.
    stroke->rebuildCurve (0);

    return stroke->points.size() >= 2 ? std::move (stroke) : nullptr;
}

std::unique_ptr<AnnotationSnapshot> readSnapshot (const juce::XmlElement& e, int defaultOpacity, const HeldStrokes* held)
{
    auto s = std::make_unique<AnnotationSnapshot>();
    s->id = juce::Uuid (e.getStringAttribute ("id"));
    s->bandCount = e.getIntAttribute ("bandCount", 0);
    s->sampleRate = StoredNumber::readDouble (e, "sampleRate", SpectrumLimits::fallbackSampleRateHz);
    s->fftSize = e.getIntAttribute ("fftSize", 32768);
    s->note = e.getStringAttribute ("note");
    s->source = (int) sourceFromText (e.getStringAttribute ("source")).value_or (SignalSource::mid);
    s->timeline = readTimeline (e);
    s->visible = e.getBoolAttribute ("visible", true);
    s->fftLayerVisible = e.getBoolAttribute ("fftLayerVisible", true);
    s->rtaLayerVisible = e.getBoolAttribute ("rtaLayerVisible", true);
    s->opacity = juce::jlimit (0, maxOpacityStep, e.getIntAttribute ("opacity", defaultOpacity));
    s->colour = readColour (e, "colour", snapshotColour);
    s->fftMagnitudes = readLevelArray (e, "fftMagnitudes");
    s->bandMagnitudes = readLevelArray (e, "bandMagnitudes");
    s->bandDrMin = readLevelArray (e, "bandDrMin");
    makeSpectraSafe (*s);

    for (auto* child : e.getChildIterator())
    {
        if (child->hasTagName ("M"))
        {
            SnapshotMeasurement m;

            if (readSnapshotMeasurement (*child, m))
                s->measurements.push_back (std::move (m));
        }
        else if (child->hasTagName ("S"))
        {
            if (auto stroke = readSnapshotStroke (*child, held))
                s->strokes.push_back (std::move (*stroke));
        }
    }

    // Without spectra a snapshot stands by the meters and strokes it holds. One whose children
    // were all dropped would be saved without any and dropped at the next load.
    if (s->fftMagnitudes.empty() && s->bandMagnitudes.empty() && s->measurements.empty() && s->strokes.empty())
        return nullptr;

    return s;
}

void claimUniqueId (juce::Uuid& id, UuidSet& idsRead)
{
    while (id.isNull() || ! idsRead.insert (id))
        id = juce::Uuid();
}

//==============================================================================
bool isStateRoot (const juce::XmlElement& root)
{
    return root.hasTagName ("Annotations") || root.hasTagName ("Quelvisto");
}

int readDefaultSnapshotOpacity (const juce::XmlElement& root)
{
    return juce::jlimit (0, maxOpacityStep, root.getIntAttribute ("snapshotsOpacity", 0));
}

juce::String sourceColoursToText (const std::array<int, signalSourceCount>& colours)
{
    juce::StringArray pieces;

    for (auto colour : colours)
        pieces.add (juce::String (colour));

    return pieces.joinIntoString (",");
}

std::array<int, signalSourceCount> readSourceColours (const juce::XmlElement& root)
{
    std::array<int, signalSourceCount> colours{};
    const auto text = root.getStringAttribute ("sourceColours");

    if (text.isEmpty())
    {
        colours.fill (root.getIntAttribute ("fftColourIndex", AnnotationModel::defaultTraceColourIndex));
        return colours;
    }

    // Every comma splits, so an empty piece between two commas reads as 0; pieces are not trimmed.
    juce::StringArray pieces;
    pieces.addTokens (text, ",", {});

    for (int i = 0; i < signalSourceCount; ++i)
        colours[(size_t) i] = i < pieces.size() ? pieces[i].getIntValue() : 1;

    return colours;
}

std::unique_ptr<juce::XmlElement> writeSpectrumMode (const SpectrumDisplayMode& mode)
{
    auto e = std::make_unique<juce::XmlElement> (spectrumModeTag);
    e->setAttribute ("bandCount", mode.bandCount);
    e->setAttribute ("bandsVisible", mode.bandsVisible ? 1 : 0);
    e->setAttribute ("fftVisible", mode.fftVisible ? 1 : 0);
    return e;
}

void readSpectrumMode (const juce::XmlElement& e, SpectrumDisplayMode& mode)
{
    const auto storedCount = e.getIntAttribute ("bandCount", 31);

    if (e.hasAttribute ("bandsVisible"))
    {
        mode.bandsVisible = e.getBoolAttribute ("bandsVisible", true);
        mode.fftVisible = e.getBoolAttribute ("fftVisible", false);
    }
    else
    {
        mode.bandsVisible = storedCount > 0;
        mode.fftVisible = storedCount == 0;
    }

    mode.bandCount = AnalysisChoices::bandResolutionChoices[(size_t) AnalysisChoices::bandRowForCount (storedCount)].value;
}

std::unique_ptr<juce::XmlElement> writeViewport (const ViewportRange& viewport)
{
    auto e = std::make_unique<juce::XmlElement> (viewportTag);
    e->setAttribute ("minFreq", (double) viewport.minFreq);
    e->setAttribute ("maxFreq", (double) viewport.maxFreq);
    e->setAttribute ("minDB", (double) viewport.minDB);
    e->setAttribute ("maxDB", (double) viewport.maxDB);
    return e;
}

void readViewport (const juce::XmlElement& e, ViewportRange& viewport)
{
    if (! e.hasTagName (viewportTag))
        return;

    // A stored value that is not a finite number takes the default, so no view divides by it.
    const auto number = [&e] (const char* name, float fallback) {
        const auto value = readFloat (e, name, fallback);
        return std::isfinite (value) ? value : fallback;
    };

    viewport.setFreqRange (number ("minFreq", ViewportRange::fullMinFreqHz), number ("maxFreq", ViewportRange::fullMaxFreqHz));
    viewport.setDbRange (number ("minDB", ViewportRange::fullMinDb), number ("maxDB", ViewportRange::fullMaxDb));
}

void makeParametersReadable (juce::XmlElement& parameters)
{
    for (int i = parameters.getNumAttributes(); --i >= 0;)
    {
        const auto name = parameters.getAttributeName (i);
        const auto value = parameters.getAttributeValue (i);

        if (name.startsWith ("base64:"))
            parameters.removeAttribute (name);
        else if (const auto bounded = StoredNumber::withBoundedExponent (value); bounded != value)
            parameters.setAttribute (name, bounded);
    }

    for (auto* child : parameters.getChildIterator())
        makeParametersReadable (*child);
}
} // namespace DocumentXml
