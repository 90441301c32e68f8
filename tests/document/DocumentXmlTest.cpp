/*
 * Pins the annotation document's XML format in both directions. Models built in code are written
 * and compared with exact expected text, and hand-made documents are read to check what the reader
 * keeps, clamps, defaults and drops. Expected spectrum text comes from JUCE's own MemoryBlock
 * Base64 encoder, so the writer and the float-array codec are measured against an encoding they
 * did not produce. Several tests compare string buffer addresses to show that spectrum text read
 * from a stored document is handed back unchanged instead of being encoded again. Most round trips
 * go through the text() and load() helpers below.
 */
#include "document/DocumentXml.h"
#include "document/AnnotationModel.h"
#include "engine/AnalysisChoices.h"
#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using DocumentFixtures::fillEveryRecordKind;
using DocumentFixtures::fixedId;

namespace
{
// Used to build stored spectra holding values that are not finite, which the reader must replace
// with the analyzer's floor.
const auto notANumber = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();

// Test data is encoded by JUCE itself, independently of the code under test.
juce::String juceBase64 (const std::vector<float>& values)
{
    // Copies the raw float bytes in host layout, so the encoding holds values.size() * 4 bytes,
    // e.g. 8 bytes for two floats.
    juce::MemoryBlock block (values.data(), values.size() * sizeof (float));
    // JUCE writes the byte count, a '.', then the Base64 of the bytes; withByteCount and the
    // byte-count tests rely on that layout.
    return block.toBase64Encoding();
}

// Yields an encoding whose byte count need not be a multiple of four, for testing how partial
// floats are handled.
juce::String juceBase64Bytes (size_t count)
{
    juce::MemoryBlock block (count);

    for (size_t i = 0; i < count; ++i)
        block[i] = (char) (i * 37 + 1);

    return block.toBase64Encoding();
}

// The same text with JUCE's byte count in front of the '.' replaced.
juce::String withByteCount (const juce::String& encoded, const juce::String& count)
{
    // Keeping the '.' itself (second argument true) means the result is the new count followed
    // directly by the original '.' and payload, e.g. "8.…" becomes "-8.…".
    return count + encoded.fromFirstOccurrenceOf (".", true, false);
}

juce::String text (const juce::XmlElement& e)
{
    // Single-line output with no XML declaration lets a whole document be compared to one expected
    // string, where any change in attribute order or spacing fails.
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String text (const AnnotationModel& model)
{
    // Assumes writeToXml returns a non-null element, since it is dereferenced directly.
    return text (*model.writeToXml());
}

int childCount (const juce::XmlElement& e, const char* tag)
{
    int count = 0;

    // The iterator visits only direct children with that tag, so SP elements inside an S element
    // of a snapshot are not counted here.
    for (const auto* child : e.getChildWithTagNameIterator (tag))
        count += child != nullptr ? 1 : 0;

    return count;
}

void load (AnnotationModel& model, const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    // A fatal assertion in a helper returns only from the helper: on a parse failure the calling
    // test goes on with an unloaded model, and the failing text is printed.
    ASSERT_NE (xml, nullptr) << xmlText;
    model.readFromXml (*xml);
}

} // namespace

//==============================================================================
TEST (DocumentXml, WritesAttributesInTheirOrderAndOnlyWhenNeeded)
{
    // Renders the fixed ids as the text the writer emits, so they can be spliced into the expected
    // XML.
    const auto id = [] (int n) { return fixedId (n).toString(); };

    // Every field gets a non-default value so every optional attribute is written; the defaults
    // model further down leaves them unset so the writer's omissions can be checked.
    AnnotationModel allSet;
    allSet.snapshotsVisible = false;
    allSet.layersVisible = false;
    {
        auto* m = allSet.measurements.add (std::make_unique<FrequencyMeasurement>());
        m->id = fixedId (1);
        m->freq = 440.0f;
        m->note = "n";
        m->colour = AnnotationModel::paletteColour (3);
        // Numbers are written with at least one decimal place, e.g. 440 as "440.0" and 3.25 as
        // "3.25", as the expected text shows.
        m->timeline = 3.25;
        m->visible = m->labelVisible = false;

        auto* b = allSet.bands.add (std::make_unique<AnnotationBand>());
        b->id = fixedId (3);
        b->isVolume = true;
        b->value1 = -12.0f;
        b->value2 = -3.5f;
        b->note = "loud";
        b->colour = AnnotationModel::paletteColour (5);
        b->timeline = 1.0;

        auto* mod = allSet.modifications.add (std::make_unique<BandModification>());
        mod->id = fixedId (5);
        mod->bandId = fixedId (3);
        mod->delta = 2.5f;
        mod->nearIsValue1 = false;
        mod->nearText = "near";
        mod->farText = "far";

        auto* s = allSet.strokes.add (std::make_unique<FreehandStroke>());
        s->id = fixedId (7);
        s->note = "s";
        s->colour = AnnotationModel::paletteColour (6);
        s->timeline = 7.0;
        s->completed = true;
        s->visible = s->labelVisible = false;
        // Written because it differs from the reader's default point scale of 4; the defaults
        // stroke writes no pointScale at all.
        s->pointScale = 9;
        s->drawingMode = 3;
        s->points = { { 100.0f, -20.0f }, { 200.0f, -30.0f } };
        // One cap for two points: only the first SP gets a cap attribute, and the second SP is
        // written with freq and dB alone.
        s->caps = { -1.0f };
        // The second source point differs from the display point (300 versus 200 Hz), so the
        // stroke also writes its SS elements.
        s->sourcePoints = { { 100.0f, -20.0f }, { 300.0f, -40.0f } };

        auto* snap = allSet.snapshots.add (std::make_unique<AnnotationSnapshot>());
        snap->id = fixedId (10);
        snap->bandCount = 2;
        snap->sampleRate = 48000.0;
        snap->fftSize = 16384;
        snap->note = "snap";
        // Written as the word "side", the fourth entry of the table checked in the
        // SignalSourceText test.
        snap->source = 3;
        snap->timeline = 2.0;
        snap->visible = snap->fftLayerVisible = snap->rtaLayerVisible = false;
        snap->opacity = 3;
        snap->colour = AnnotationModel::paletteColour (7);
        snap->fftMagnitudes = { -1.0f, -2.0f };
        snap->bandMagnitudes = { -3.0f, -4.0f };
        snap->bandDrMin = { -5.0f, -6.0f };
        // Meter fields in order: frequency, level, drMin, drMax, note, colour and visibility,
        // matching the attributes of the expected M element.
        snap->measurements.push_back ({ 63.0f, -18.0f, -24.0f, -9.0f, "sub", AnnotationModel::paletteColour (4), false });
        // A stroke frozen into a snapshot: its S element carries no id, completed flag, label flag
        // or point scale, but does carry the three frozen curves as Base64.
        FreehandStroke frozen;
        frozen.note = "f";
        frozen.colour = AnnotationModel::paletteColour (2);
        frozen.timeline = 9.5;
        frozen.visible = false;
        frozen.drawingMode = 2;
        frozen.points = { { 100.0f, -20.0f }, { 200.0f, -30.0f } };
        frozen.caps = { -7.0f, -8.0f };
        frozen.frozenDrUpper = { 1.0f, 2.0f };
        frozen.frozenDrLower = { 3.0f, 4.0f };
        frozen.frozenLevelEdge = { 5.0f, 6.0f };
        snap->strokes.push_back (std::move (frozen));
    }

    // Attribute order is fixed per element, so this text checks both which attributes appear and
    // their sequence; the spectra are spliced in as JUCE's own encoding.
    const juce::String allSetText =
        "<Annotations version=\"6\" snapshotsVisible=\"0\" layersVisible=\"0\">"
        "<Measurement id=\""
        + id (1) + "\" freq=\"440.0\" note=\"n\" colour=\"ff6bcb77\" timeline=\"3.25\" visible=\"0\" labelVisible=\"0\"/>"
                   "<Band id=\""
        + id (3) + "\" type=\"volume\" value1=\"-12.0\" value2=\"-3.5\" note=\"loud\" colour=\"ffa78bfa\" timeline=\"1.0\"/>"
                   "<Modification id=\""
        + id (5) + "\" bandId=\"" + id (3) + "\" delta=\"2.5\" nearIsValue1=\"0\" nearText=\"near\" farText=\"far\"/>"
                                             "<Stroke id=\""
        + id (7) + "\" note=\"s\" colour=\"ffff6bb5\" timeline=\"7.0\" completed=\"1\" visible=\"0\" labelVisible=\"0\" pointScale=\"9\" drawingMode=\"3\">"
                   "<SP freq=\"100.0\" dB=\"-20.0\" cap=\"-1.0\"/><SP freq=\"200.0\" dB=\"-30.0\"/>"
                   "<SS freq=\"100.0\" dB=\"-20.0\"/><SS freq=\"300.0\" dB=\"-40.0\"/></Stroke>"
                   "<Snapshot id=\""
        + id (10) + "\" bandCount=\"2\" sampleRate=\"48000.0\" fftSize=\"16384\" note=\"snap\" source=\"side\" timeline=\"2.0\""
                    " visible=\"0\" fftLayerVisible=\"0\" rtaLayerVisible=\"0\" opacity=\"3\" colour=\"ff38bdf8\""
                    " fftMagnitudes=\""
        + juceBase64 ({ -1.0f, -2.0f }) + "\" bandMagnitudes=\"" + juceBase64 ({ -3.0f, -4.0f })
        + "\" bandDrMin=\"" + juceBase64 ({ -5.0f, -6.0f }) + "\">"
                                                              "<M freq=\"63.0\" level=\"-18.0\" drMin=\"-24.0\" drMax=\"-9.0\" note=\"sub\" colour=\"ffff8c42\" visible=\"0\"/>"
                                                              "<S note=\"f\" colour=\"ffffd93d\" timeline=\"9.5\" visible=\"0\" drawingMode=\"2\" frozenDrUpper=\""
        + juceBase64 ({ 1.0f, 2.0f })
        + "\" frozenDrLower=\"" + juceBase64 ({ 3.0f, 4.0f }) + "\" frozenLevelEdge=\"" + juceBase64 ({ 5.0f, 6.0f }) + "\">"
                                                                                                                        "<SP freq=\"100.0\" dB=\"-20.0\" cap=\"-7.0\"/><SP freq=\"200.0\" dB=\"-30.0\" cap=\"-8.0\"/></S></Snapshot></Annotations>";

    EXPECT_EQ (text (allSet), allSetText);

    // Here only ids and required links are set, so the expected text shows the attributes written
    // even at their defaults, such as note and colour, and leaves out timeline, visibility and
    // root flags.
    AnnotationModel defaults;
    defaults.measurements.add (std::make_unique<FrequencyMeasurement>())->id = fixedId (1);
    defaults.bands.add (std::make_unique<AnnotationBand>())->id = fixedId (3);
    auto* mod = defaults.modifications.add (std::make_unique<BandModification>());
    mod->id = fixedId (5);
    mod->bandId = fixedId (3);
    auto* stroke = defaults.strokes.add (std::make_unique<FreehandStroke>());
    stroke->id = fixedId (7);
    stroke->sourcePoints = { { 100.0f, -20.0f }, { 200.0f, -30.0f } };
    // Derives the display points and caps from the source; the expected text shows caps equal to
    // the levels (-20 and -30), and its SS elements show the source still counts as differing from
    // the display curve.
    stroke->rebuildCurve (0);
    auto* snap = defaults.snapshots.add (std::make_unique<AnnotationSnapshot>());
    snap->id = fixedId (10);
    // The S element carries no completed flag either way; setting it makes the copy match what the
    // reader gives snapshot strokes.
    snap->strokes.push_back (*stroke);
    snap->strokes.back().completed = true;

    // A snapshot without spectra is still written when it holds a stroke, and bandCount,
    // sampleRate, fftSize and note appear even at their defaults.
    const juce::String defaultsText =
        "<Annotations version=\"6\">"
        "<Measurement id=\""
        + id (1) + "\" freq=\"1000.0\" note=\"\" colour=\"ff00c9db\"/>"
                   "<Band id=\""
        + id (3) + "\" type=\"frequency\" value1=\"100.0\" value2=\"200.0\" note=\"\" colour=\"ff00c9db\"/>"
                   "<Modification id=\""
        + id (5) + "\" bandId=\"" + id (3) + "\" delta=\"0.0\" nearIsValue1=\"1\" nearText=\"\" farText=\"\"/>"
                                             "<Stroke id=\""
        + id (7) + "\" note=\"\" colour=\"ffff6b6b\">"
                   "<SP freq=\"100.0\" dB=\"-20.0\" cap=\"-20.0\"/><SP freq=\"200.0\" dB=\"-30.0\" cap=\"-30.0\"/>"
                   "<SS freq=\"100.0\" dB=\"-20.0\"/><SS freq=\"200.0\" dB=\"-30.0\"/></Stroke>"
                   "<Snapshot id=\""
        + id (10) + "\" bandCount=\"0\" sampleRate=\"44100.0\" fftSize=\"32768\" note=\"\">"
                    "<S note=\"\" colour=\"ffff6b6b\"><SP freq=\"100.0\" dB=\"-20.0\" cap=\"-20.0\"/><SP freq=\"200.0\" dB=\"-30.0\" cap=\"-30.0\"/></S>"
                    "</Snapshot></Annotations>";

    EXPECT_EQ (text (defaults), defaultsText);
}

TEST (DocumentXml, EveryRecordKindRoundTrips)
{
    AnnotationModel original;
    fillEveryRecordKind (original);
    const auto written = text (original);

    AnnotationModel reread;
    load (reread, written);
    // Equal text after a reread shows the reader keeps everything the writer emits for every
    // record kind the fixture fills.
    EXPECT_EQ (text (reread), written);

    ASSERT_EQ (reread.measurements.size(), 2);
    ASSERT_EQ (reread.bands.size(), 2);
    ASSERT_EQ (reread.modifications.size(), 2);
    ASSERT_EQ (reread.strokes.size(), 3);
    ASSERT_EQ (reread.snapshots.size(), 2);

    // Field checks on top of the text comparison confirm that stored stroke ids are kept rather
    // than replaced and that the point vectors come back element for element.
    for (int i = 0; i < 3; ++i)
    {
        const auto& before = *original.strokes[i];
        const auto& after = *reread.strokes[i];
        EXPECT_EQ (after.id, before.id);
        EXPECT_EQ (after.points, before.points);
        EXPECT_EQ (after.caps, before.caps);
        EXPECT_EQ (after.sourcePoints, before.sourcePoints);
        EXPECT_EQ (after.pointScale, before.pointScale);
    }

    // Snapshot strokes carry no identity, done flag, label flag or point scale.
    const auto& before = original.snapshots[0]->strokes[0];
    const auto& after = reread.snapshots[0]->strokes[0];
    // With no stored id, a snapshot stroke gets a fresh one on each read, so it differs from the
    // original's.
    EXPECT_NE (after.id, before.id);
    EXPECT_TRUE (after.completed && after.labelVisible);
    // 4 is the point scale the reader gives a stroke whose document holds none.
    EXPECT_EQ (after.pointScale, 4);
    EXPECT_EQ (after.frozenLevelEdge.values(), before.frozenLevelEdge.values());
    // An S element writes no SS elements, so on reading the source is copied from the display
    // points and caps.
    EXPECT_EQ (after.sourcePoints, after.points);
    EXPECT_EQ (after.sourceCaps, after.caps);
    EXPECT_EQ (reread.snapshots[0]->measurements.size(), 2u);
    EXPECT_EQ (reread.snapshots[0]->fftMagnitudes.values(), original.snapshots[0]->fftMagnitudes.values());
}

TEST (DocumentXml, StrokeWritesItsSourceOnlyWhenItDiffersFromTheDisplayCurve)
{
    struct Case
    {
        const char* name;
        std::function<void (FreehandStroke&)> change;
        // How many SS elements the writer is expected to emit after the change; 0 means the source
        // matched the display curve.
        int expectedSourceElements;
    };

    const std::vector<Case> cases{
        { "the same points and caps", [] (FreehandStroke&) {}, 0 },
        { "a level differs", [] (FreehandStroke& s) { s.sourcePoints[1].y = -31.0f; }, 3 },
        { "a frequency differs", [] (FreehandStroke& s) { s.sourcePoints[2].x = 401.0f; }, 3 },
        { "a cap differs", [] (FreehandStroke& s) { s.sourceCaps[0] = -2.0f; }, 3 },
        { "fewer source caps", [] (FreehandStroke& s) { s.sourceCaps.pop_back(); }, 3 },
        { "one more source point", [] (FreehandStroke& s) { s.sourcePoints.push_back ({ 500.0f, -50.0f }); }, 4 },
        { "a level that is not a number on both", [] (FreehandStroke& s) { s.points[0].y = s.sourcePoints[0].y = std::numeric_limits<float>::quiet_NaN(); }, 3 },
    };

    for (const auto& c : cases)
    {
        AnnotationModel model;
        auto* stroke = model.strokes.add (std::make_unique<FreehandStroke>());
        stroke->points = { { 100.0f, -20.0f }, { 200.0f, -30.0f }, { 400.0f, -40.0f } };
        stroke->caps = { -1.0f, -2.5f, -40.0f };
        // Source and display start identical, so the unchanged case writes no source; each case
        // then alters one thing.
        stroke->sourcePoints = stroke->points;
        stroke->sourceCaps = stroke->caps;
        c.change (*stroke);

        const auto xml = model.writeToXml();
        const auto* written = xml->getChildByName ("Stroke");
        ASSERT_NE (written, nullptr) << c.name;
        // Every SS element is written whenever any part differs, not just the changed one: a
        // single differing level gives 3, an added point 4. A NaN level on both sides also gives
        // 3, since NaN never compares equal.
        EXPECT_EQ (childCount (*written, "SS"), c.expectedSourceElements) << c.name;
        // The display points are untouched in every case, so all three SP elements are always
        // written.
        EXPECT_EQ (childCount (*written, "SP"), 3) << c.name;
    }
}

TEST (DocumentXml, SnapshotWithLongerBandSequencesSurvivesASave)
{
    // Nothing but bands: were the sequences dropped, the snapshot would be too.
    const auto stored = "<Annotations version=\"6\"><Snapshot id=\"" + fixedId (4).toString()
                        + "\" bandCount=\"2\" sampleRate=\"48000.0\" fftSize=\"32768\" note=\"\" bandMagnitudes=\""
                        + juceBase64 ({ -1.0f, -2.0f, -3.0f }) + "\"/></Annotations>";
    AnnotationModel model;
    load (model, stored);
    // Identical text after a load shows that a band sequence longer than bandCount, three values
    // for two bands, is kept with its stored Base64 text.
    EXPECT_EQ (text (model), stored);

    AnnotationModel reread;
    load (reread, text (model));
    ASSERT_EQ (reread.snapshots.size(), 1);
    EXPECT_EQ (reread.snapshots[0]->bandMagnitudes.size(), 3u);
}

// The undo history and the host's state hold the whole document each time: a snapshot's spectra are
// written as one shared text, not encoded anew, for as long as their values stay what it holds.
TEST (DocumentXml, ASnapshotsSpectraAreWrittenAsOneSharedText)
{
    AnnotationModel model;
    SnapshotCapture capture;
    // 4097 values of -40 make a realistic spectrum length, large enough that encoding it again on
    // every save would cost something.
    capture.fftMagnitudes = std::vector<float> (4097, -40.0f);
    capture.bandMagnitudes = { -10.0f, -12.0f };
    capture.bandDrMin = { -20.0f, -22.0f };
    capture.bandCount = 2;
    model.addSnapshot (std::move (capture));

    const auto textOf = [&] (const char* spectrum) {
        return model.writeToXml()->getChildByName ("Snapshot")->getStringAttribute (spectrum);
    };
    // JUCE strings share a reference-counted buffer when copied, so an equal address means the
    // writer handed out a stored string instead of encoding the values again.
    const auto sameText = [] (const juce::String& a, const juce::String& b) {
        return a == b && a.getCharPointer().getAddress() == b.getCharPointer().getAddress();
    };

    for (const auto* spectrum : { "fftMagnitudes", "bandMagnitudes", "bandDrMin" })
    {
        SCOPED_TRACE (spectrum);
        const auto first = textOf (spectrum);
        // Two successive writes of an unchanged snapshot return the same buffer.
        EXPECT_TRUE (sameText (textOf (spectrum), first));

        // An undo rebuilds the snapshot from a stored state: it keeps that state's text.
        model.pushUndoState();
        model.snapshots[0]->note = "an edit";
        model.undo();
        EXPECT_TRUE (sameText (textOf (spectrum), first));
    }

    // Other values given to the snapshot are encoded anew, as the writer encodes them.
    auto values = model.snapshots[0]->fftMagnitudes.values();
    values[3] = -3.0f;
    // Assigning a new vector discards the shared text, so the next write matches a fresh
    // floatArrayToBase64 of the edited values.
    model.snapshots[0]->fftMagnitudes = values;
    EXPECT_EQ (textOf ("fftMagnitudes"), DocumentXml::floatArrayToBase64 (values));

    // So is a stored text that does not hold the values read from it: a value that is no number
    // reads as the floor, and the floor is what is written.
    values[3] = notANumber;
    model.snapshots[0]->fftMagnitudes = values;
    // The stored state now holds a NaN at index 3; reading it back replaces that value with
    // floorDb, so the stored text no longer matches the values and the writer encodes them again.
    model.pushUndoState();
    model.undo();
    EXPECT_EQ (model.snapshots[0]->fftMagnitudes[3], DocumentXml::floorDb);
    EXPECT_EQ (textOf ("fftMagnitudes"), DocumentXml::floatArrayToBase64 (model.snapshots[0]->fftMagnitudes.values()));
}

// The text read back is kept only when it is the one the writer makes: its length depends on the
// byte count modulo 3, so every count the analyzer and the band layouts give is tried.
TEST (DocumentXml, AStoredSpectrumTextIsKeptAtEveryValueCount)
{
    // Counts 0 to 3 cover the empty sequence and each remainder of the byte count modulo 3 for
    // tiny inputs.
    std::vector<size_t> counts{ 0, 1, 2, 3 };

    // Every bin count from 2049 to 131073; the analyzer's orders 12 to 16 give (2 << order) + 1.
    for (auto order = SpectrumLimits::minFftOrder - 2; order <= SpectrumLimits::maxFftOrder; ++order)
        counts.push_back ((size_t) (2 << order) + 1);

    // The band layouts' value counts are tried as well, since band sequences share the same
    // encoding.
    for (const auto& row : AnalysisChoices::bandResolutionChoices)
        counts.push_back ((size_t) row.value);

    for (const auto count : counts)
    {
        SCOPED_TRACE ("values: " + juce::String (count));
        std::vector<float> values;

        for (size_t i = 0; i < count; ++i)
            values.push_back (-20.0f - (float) (i % 97));

        AnnotationModel written;
        SnapshotCapture capture;
        capture.fftMagnitudes = values;
        capture.bandMagnitudes = values;
        capture.bandDrMin = values;
        capture.bandCount = (int) count;
        capture.measurements.push_back ({}); // so that a snapshot without spectra stays
        written.addSnapshot (std::move (capture));
        const auto stored = written.writeToXml();

        AnnotationModel model;
        model.readFromXml (*stored);
        ASSERT_EQ (model.snapshots.size(), 1);
        const auto again = model.writeToXml();

        for (const auto* spectrum : { "fftMagnitudes", "bandMagnitudes", "bandDrMin" })
        {
            SCOPED_TRACE (spectrum);
            const auto before = stored->getChildByName ("Snapshot")->getStringAttribute (spectrum);
            const auto after = again->getChildByName ("Snapshot")->getStringAttribute (spectrum);
            const auto dropped = juce::String (spectrum) == "fftMagnitudes" && count < 2; // no trace to draw

            // A missing attribute reads as an empty string, so an empty spectrum is checked as not
            // written at all.
            EXPECT_EQ (before, count > 0 ? juceBase64 (values) : juce::String());
            EXPECT_EQ (after, dropped ? juce::String() : before);

            if (after.isNotEmpty())
            {
                // Same buffer as the stored attribute: the reader kept the text it read and the
                // writer reused it.
                EXPECT_EQ (after.getCharPointer().getAddress(), before.getCharPointer().getAddress()) << "encoded anew";
            }
        }
    }
}

//==============================================================================
// Hand-made documents: what the reader keeps, drops and defaults.
TEST (DocumentXml, ReaderDefaultsClampsAndDrops)
{
    struct Case
    {
        const char* name;
        juce::String items; // children of the root, or the whole root when it starts "<Annotations"
        std::function<void (const AnnotationModel&)> check;
    };

    // Builds count point elements with freq 100 * (i + 1) and dB -10 * i, e.g. count 2 gives (100,
    // 0) and (200, -10).
    const auto points = [] (const char* tag, int count) {
        juce::String result;

        for (int i = 0; i < count; ++i)
            result << "<" << tag << " freq=\"" << (100 * (i + 1)) << "\" dB=\"" << (-10 * i) << "\"/>";

        return result;
    };
    // Two finite FFT values are enough to keep an otherwise empty snapshot.
    const auto fft2 = juceBase64 ({ -50.0f, -60.0f });

    const Case cases[] = {
        { "root flags default to true",
          "",
          [] (const AnnotationModel& m) { EXPECT_TRUE (m.snapshotsVisible && m.layersVisible); } },
        { "root flags read as written",
          "<Annotations snapshotsVisible=\"0\" layersVisible=\"no\"/>",
          [] (const AnnotationModel& m) { EXPECT_FALSE (m.snapshotsVisible || m.layersVisible); } },
        { "an empty measurement takes every default; unknown elements are ignored",
          "<Measurement/><Unknown freq=\"3\"/>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.measurements.size(), 1);
              const auto& x = *m.measurements[0];
              EXPECT_FALSE (x.id.isNull()); // no lookup finds the null id: the item gets an id of its own
              // Takes the default 1000 Hz, and a timeline of -1 is what the reader gives when none
              // is stored.
              EXPECT_EQ (x.freq, 1000.0f);
              EXPECT_EQ (x.colour.getARGB(), 0xff00c9dbu);
              EXPECT_EQ (x.timeline, -1.0);
              EXPECT_TRUE (x.note.isEmpty() && x.visible && x.labelVisible);
          } },
        { "a measurement off the logarithmic axis is dropped",
          "<Measurement freq=\"0\"/><Measurement freq=\"-5\"/><Measurement freq=\"nan\"/><Measurement freq=\"inf\"/>"
          "<Measurement freq=\"1e39\"/><Measurement freq=\"440\" timeline=\"inf\"/>",
          [] (const AnnotationModel& m) {
              // Zero, negative, NaN, infinite and 1e39, which does not fit a float, are all
              // dropped; the 440 Hz one stays but its infinite timeline falls back to -1.
              ASSERT_EQ (m.measurements.size(), 1);
              EXPECT_EQ (m.measurements[0]->freq, 440.0f);
              EXPECT_EQ (m.measurements[0]->timeline, -1.0);
          } },
        { "band types and defaults",
          "<Band/><Band type=\"volume\"/><Band type=\"Volume\" value1=\"50\"/>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.bands.size(), 3);
              EXPECT_FALSE (m.bands[0]->isVolume);
              EXPECT_EQ (m.bands[0]->value1, 100.0f);
              EXPECT_EQ (m.bands[0]->value2, 200.0f);
              EXPECT_EQ (m.bands[0]->colour.getARGB(), 0xff00c9dbu);
              EXPECT_TRUE (m.bands[1]->isVolume);
              // The type word is matched case-sensitively: "Volume" reads as a frequency band,
              // whatever its values.
              EXPECT_FALSE (m.bands[2]->isVolume);
          } },
        { "a band whose edges cannot be drawn is dropped; the others come in within their axis",
          "<Band value1=\"0\"/><Band value2=\"nan\"/><Band type=\"volume\" value1=\"-inf\"/><Band type=\"volume\" value1=\"-20\" value2=\"-150\"/>"
          "<Band value1=\"1e-45\" value2=\"3e38\"/>",
          [] (const AnnotationModel& m) {
              // The first three are dropped: a zero edge on the frequency axis, a NaN edge and a
              // -inf volume; -150 dB is raised to -148, and 1e-45 and 3e38 Hz come in at 17 and
              // 24000.
              ASSERT_EQ (m.bands.size(), 2);
              EXPECT_EQ (m.bands[0]->value2, -148.0f);
              EXPECT_EQ (m.bands[1]->value1, 17.0f);
              EXPECT_EQ (m.bands[1]->value2, 24000.0f);
          } },
        { "a modification is kept only after its band",
          "<Modification id=\"" + fixedId (1).toString() + "\" bandId=\"" + fixedId (9).toString() + "\"/>"
                                                                                                     "<Band id=\""
              + fixedId (9).toString() + "\"/>"
                                         "<Modification id=\""
              + fixedId (2).toString() + "\" bandId=\"" + fixedId (9).toString() + "\" delta=\"nan\"/>"
                                                                                   "<Modification id=\""
              + fixedId (3).toString() + "\" bandId=\"" + fixedId (8).toString() + "\"/>",
          [] (const AnnotationModel& m) {
              // The first modification names band 9 before that band is read and the last names
              // band 8, which never appears, so both are dropped; the NaN delta of the kept one
              // becomes 0.
              ASSERT_EQ (m.modifications.size(), 1);
              EXPECT_EQ (m.modifications[0]->id, fixedId (2));
              EXPECT_EQ (m.modifications[0]->delta, 0.0f);
              EXPECT_TRUE (m.modifications[0]->nearIsValue1);
          } },
        { "a stroke of fewer than two points is dropped",
          "<Stroke/><Stroke>" + points ("SP", 1) + "</Stroke><Stroke pointScale=\"9\">" + points ("SP", 1) + points ("SS", 3) + "</Stroke>",
          [] (const AnnotationModel& m) { EXPECT_TRUE (m.strokes.isEmpty()); } },
        { "stroke defaults; the source is copied from the display points; missing caps are levels",
          "<Stroke><SP freq=\"100\" dB=\"-10\" cap=\"-30\"/><SP freq=\"200\" dB=\"-20\"/><Other/></Stroke>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.strokes.size(), 1);
              const auto& s = *m.strokes[0];
              EXPECT_EQ (s.colour.getARGB(), 0xffff6b6bu);
              EXPECT_EQ (s.pointScale, 4);
              EXPECT_EQ (s.drawingMode, 0);
              EXPECT_EQ (s.timeline, -1.0);
              EXPECT_TRUE (! s.completed && s.visible && s.labelVisible);
              EXPECT_EQ (s.sourcePoints, s.points);
              // The second point has no cap, so its cap is its own level, -20.
              EXPECT_EQ (s.caps, (std::vector<float>{ -30.0f, -20.0f }));
          } },
        { "stroke points that cannot be placed are left out; unusable caps become levels",
          "<Stroke><SP dB=\"-1\"/><SP freq=\"nan\" dB=\"-1\"/><SP freq=\"100\" dB=\"inf\"/>"
          "<SP freq=\"100\" dB=\"-10\" cap=\"nan\"/><SP freq=\"200\" dB=\"-20\" cap=\"-inf\"/></Stroke>"
          "<Stroke><SP freq=\"100\" dB=\"-10\"/><SP freq=\"-200\" dB=\"-20\"/></Stroke>",
          [] (const AnnotationModel& m) {
              // Points with no frequency, a NaN frequency or an infinite level are skipped, NaN
              // and -inf caps take the point's level, and the second stroke drops to one point
              // after its -200 Hz point is skipped and is dropped.
              ASSERT_EQ (m.strokes.size(), 1);
              EXPECT_EQ (m.strokes[0]->points, (std::vector<juce::Point<float>>{ { 100.0f, -10.0f }, { 200.0f, -20.0f } }));
              EXPECT_EQ (m.strokes[0]->caps, (std::vector<float>{ -10.0f, -20.0f }));
          } },
        { "absurd stroke levels come in within the plot's span and caps within a million dB, so resampling stays finite",
          "<Stroke pointScale=\"2\"><SP freq=\"100\" dB=\"-10\"/><SP freq=\"200\" dB=\"-20\"/>"
          "<SS freq=\"100\" dB=\"-10\" cap=\"3e38\"/><SS freq=\"200\" dB=\"-20\"/><SS freq=\"90\" dB=\"-6e24\"/></Stroke>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.strokes.size(), 1);
              const auto& s = *m.strokes[0];
              // -6e24 dB comes in at the plot's lower bound of -148, and the 3e38 cap at one
              // million dB; point scale 2 makes the display curve get resampled from these values.
              EXPECT_EQ (s.sourcePoints.back().y, -148.0f);
              EXPECT_EQ (s.sourceCaps.front(), 1.0e6f);
              ASSERT_GE (s.points.size(), 2u);
              for (size_t i = 0; i < s.points.size(); ++i)
                  EXPECT_TRUE (std::isfinite (s.points[i].x) && std::isfinite (s.points[i].y) && std::isfinite (s.caps[i])) << i;
          } },
        { "a resampled stroke is rebuilt from its source, a band-centre one keeps its points",
          "<Stroke pointScale=\"5\">" + points ("SP", 2) + points ("SS", 3) + "</Stroke>"
                                                                              "<Stroke pointScale=\"9\" drawingMode=\"7\">"
              + points ("SP", 2) + points ("SS", 3) + "</Stroke>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.strokes.size(), 2);
              // Point scale 5 rebuilds the curve from the three source points into six display
              // points, while drawing mode 7 keeps its two stored points and its three source
              // points apart.
              EXPECT_EQ (m.strokes[0]->points.size(), 6u);
              EXPECT_EQ (m.strokes[1]->points.size(), 2u);
              EXPECT_EQ (m.strokes[1]->sourcePoints.size(), 3u);
              EXPECT_EQ (m.strokes[1]->drawingMode, 7);
          } },
        { "an empty snapshot is dropped, as is one whose children are all dropped; one with a meter is kept",
          "<Snapshot/><Snapshot><M freq=\"0\"/><S>" + points ("SP", 1) + "</S><Other/>words</Snapshot><Snapshot bandDrMin=\"" + fft2 + "\"/><Snapshot fftMagnitudes=\"" + juceBase64 ({ -1.0f }) + "\"/>"
                                                                                                                                                                                                   "<Snapshot bandCount=\"3\" bandMagnitudes=\""
              + fft2 + "\"/>"
                       "<Snapshot note=\"kept\"><M/></Snapshot>",
          [] (const AnnotationModel& m) {
              // Dropped in turn: the empty snapshot, one whose meter, one-point stroke, unknown
              // element and text are all discarded, bandDrMin with no band count, an FFT of a
              // single value, and three bands given two values; the meter-only one is kept.
              ASSERT_EQ (m.snapshots.size(), 1);
              EXPECT_EQ (m.snapshots[0]->note, "kept");
              ASSERT_EQ (m.snapshots[0]->measurements.size(), 1u);
              const auto& meter = m.snapshots[0]->measurements[0];
              // A bare M element takes 1000 Hz, a level of 0, the same default colour as a
              // measurement, and is visible.
              EXPECT_EQ (meter.freq, 1000.0f);
              EXPECT_EQ (meter.level, 0.0f);
              EXPECT_EQ (meter.colour.getARGB(), 0xff00c9dbu);
              EXPECT_TRUE (meter.visible);
          } },
        { "snapshot defaults",
          "<Snapshot fftMagnitudes=\"" + fft2 + "\"/>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.snapshots.size(), 1);
              const auto& s = *m.snapshots[0];
              EXPECT_EQ (s.fftMagnitudes.values(), (std::vector<float>{ -50.0f, -60.0f }));
              EXPECT_EQ (s.sampleRate, 44100.0);
              EXPECT_EQ (s.fftSize, 32768);
              // Source 2 is "mid" in the word table, and white is a snapshot's default colour.
              EXPECT_EQ (s.source, 2);
              EXPECT_EQ (s.bandCount, 0);
              EXPECT_EQ (s.opacity, 0);
              EXPECT_EQ (s.colour.getARGB(), 0xffffffffu);
              EXPECT_TRUE (s.visible && s.fftLayerVisible && s.rtaLayerVisible);
          } },
        { "opacity is clamped; the older document-wide opacity is each snapshot's default",
          "<Annotations snapshotsOpacity=\"3\"><Snapshot fftMagnitudes=\"" + fft2 + "\"/><Snapshot opacity=\"9\" fftMagnitudes=\"" + fft2
              + "\"/><Snapshot opacity=\"-3\" fftMagnitudes=\"" + fft2 + "\"/></Annotations>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.snapshots.size(), 3);
              // The document-wide snapshotsOpacity of 3 is used where a snapshot stores none;
              // stored values are clamped to 0 to 5, so 9 becomes 5 and -3 becomes 0.
              EXPECT_EQ (m.snapshots[0]->opacity, 3);
              EXPECT_EQ (m.snapshots[1]->opacity, 5);
              EXPECT_EQ (m.snapshots[2]->opacity, 0);
          } },
        { "the older document-wide opacity is clamped too",
          "<Annotations snapshotsOpacity=\"12\"><Snapshot fftMagnitudes=\"" + fft2 + "\"/></Annotations>",
          [] (const AnnotationModel& m) { EXPECT_EQ (m.snapshots[0]->opacity, 5); } },
        { "source words are exact",
          "<Snapshot source=\"Left\"><M/></Snapshot><Snapshot><M/></Snapshot><Snapshot source=\"side\"><M/></Snapshot>"
          "<Snapshot source=\"stereo\"><M/></Snapshot><Snapshot source=\"left\"><M/></Snapshot>",
          [] (const AnnotationModel& m) {
              // Only lower-case words match: "Left" and a missing source both give 2, "side" 3,
              // "stereo" 4, "left" 0.
              ASSERT_EQ (m.snapshots.size(), 5);
              EXPECT_EQ (m.snapshots[0]->source, 2);
              EXPECT_EQ (m.snapshots[1]->source, 2);
              EXPECT_EQ (m.snapshots[2]->source, 3);
              EXPECT_EQ (m.snapshots[3]->source, 4);
              EXPECT_EQ (m.snapshots[4]->source, 0);
          } },
        { "band sequences that do not fit the band count are dropped",
          "<Snapshot bandCount=\"31\" fftMagnitudes=\"" + fft2 + "\" bandMagnitudes=\"" + juceBase64 ({ -1.0f, -2.0f, -3.0f }) + "\"/>"
                                                                                                                                 "<Snapshot bandCount=\"3\" bandMagnitudes=\""
              + juceBase64 ({ -1.0f, -2.0f, -3.0f }) + "\" bandDrMin=\"" + fft2 + "\"/>"
                                                                                  "<Snapshot bandCount=\"-2\" bandMagnitudes=\""
              + fft2 + "\" fftMagnitudes=\"" + fft2 + "\"/>"
                                                      "<Snapshot bandCount=\"2\" bandMagnitudes=\""
              + fft2 + "\" bandDrMin=\"" + fft2 + "\"/>",
          [] (const AnnotationModel& m) {
              // Too few band values for the count drop the sequence, as with 31 bands and three
              // values, which resets bandCount to 0 while the FFT keeps the snapshot; a negative
              // count reads as 0 and drops its band data.
              ASSERT_EQ (m.snapshots.size(), 4);
              EXPECT_EQ (m.snapshots[0]->bandCount, 0);
              EXPECT_TRUE (m.snapshots[0]->bandMagnitudes.empty());
              EXPECT_EQ (m.snapshots[1]->bandCount, 3);
              EXPECT_EQ (m.snapshots[1]->bandMagnitudes.size(), 3u);
              EXPECT_TRUE (m.snapshots[1]->bandDrMin.empty());
              EXPECT_EQ (m.snapshots[2]->bandCount, 0);
              EXPECT_TRUE (m.snapshots[2]->bandMagnitudes.empty());
              EXPECT_EQ (m.snapshots[3]->bandDrMin.size(), 2u);
          } },
        { "band sequences longer than the band count are kept whole",
          "<Snapshot bandCount=\"2\" bandMagnitudes=\"" + juceBase64 ({ -1.0f, -2.0f, -3.0f }) + "\" bandDrMin=\""
              + juceBase64 ({ -4.0f, -5.0f, -6.0f, -7.0f }) + "\"/>",
          [] (const AnnotationModel& m) {
              // bandCount is a lower bound on a sequence's length, not an exact one: three and
              // four values for two bands are kept whole.
              ASSERT_EQ (m.snapshots.size(), 1);
              EXPECT_EQ (m.snapshots[0]->bandCount, 2);
              EXPECT_EQ (m.snapshots[0]->bandMagnitudes.values(), (std::vector<float>{ -1.0f, -2.0f, -3.0f }));
              EXPECT_EQ (m.snapshots[0]->bandDrMin.values(), (std::vector<float>{ -4.0f, -5.0f, -6.0f, -7.0f }));
          } },
        { "a sample rate below 1 Hz or an FFT size that is not positive takes its default",
          "<Snapshot sampleRate=\"0\" fftSize=\"0\"><M/></Snapshot><Snapshot sampleRate=\"-48000\" fftSize=\"-4\"><M/></Snapshot>"
          "<Snapshot sampleRate=\"nan\"><M/></Snapshot><Snapshot sampleRate=\"inf\"><M/></Snapshot>"
          "<Snapshot sampleRate=\"1e-30\"><M/></Snapshot><Snapshot sampleRate=\"0.99\"><M/></Snapshot>"
          "<Snapshot sampleRate=\"1\" fftSize=\"2147483647\"><M/></Snapshot>",
          [] (const AnnotationModel& m) {
              // The first six snapshots take 44100 Hz and 32768 whatever was wrong with them,
              // while exactly 1 Hz and the largest int FFT size are accepted as stored.
              ASSERT_EQ (m.snapshots.size(), 7);

              for (int i = 0; i < 6; ++i)
              {
                  EXPECT_EQ (m.snapshots[i]->sampleRate, 44100.0) << i;
                  EXPECT_EQ (m.snapshots[i]->fftSize, 32768) << i;
              }

              EXPECT_EQ (m.snapshots[6]->sampleRate, 1.0);
              EXPECT_EQ (m.snapshots[6]->fftSize, 2147483647);
          } },
        { "stored levels that are not finite read as the analyzer's floor",
          "<Snapshot bandCount=\"2\" fftMagnitudes=\"" + juceBase64 ({ notANumber, -3.0f, infinity }) + "\" bandMagnitudes=\"" + juceBase64 ({ -infinity, 1.0f })
              + "\"><M level=\"nan\" drMin=\"-inf\" drMax=\"inf\"/><M freq=\"0\"/></Snapshot>",
          [] (const AnnotationModel& m) {
              ASSERT_EQ (m.snapshots.size(), 1);
              const auto& s = *m.snapshots[0];
              // NaN, +inf and -inf all read as -100, finite values are kept, and the M with a zero
              // frequency is dropped.
              EXPECT_EQ (s.fftMagnitudes.values(), (std::vector<float>{ -100.0f, -3.0f, -100.0f }));
              EXPECT_EQ (s.bandMagnitudes.values(), (std::vector<float>{ -100.0f, 1.0f }));
              ASSERT_EQ (s.measurements.size(), 1u);
              EXPECT_EQ (s.measurements[0].level, -100.0f);
              EXPECT_EQ (s.measurements[0].drMin, -100.0f);
              EXPECT_EQ (s.measurements[0].drMax, -100.0f);
          } },
        { "snapshot strokes: defaults, too few points, frozen curves that do not fit",
          "<Snapshot><S>" + points ("SP", 1) + "</S>"
                                               "<S timeline=\"4\" frozenDrUpper=\""
              + fft2 + "\" frozenDrLower=\"" + fft2 + "\" frozenLevelEdge=\"" + juceBase64 ({ notANumber, 1.0f }) + "\">"
              + points ("SP", 2) + points ("SS", 5) + "</S>"
                                                      "<S frozenDrUpper=\""
              + fft2 + "\" frozenDrLower=\"" + fft2 + "\">" + points ("SP", 2) + "</S>"
                                                                                 "<S frozenDrUpper=\""
              + juceBase64 ({ 1.0f, 2.0f, 3.0f }) + "\" frozenDrLower=\"" + fft2 + "\" frozenLevelEdge=\"" + fft2 + "\">"
              + points ("SP", 2) + "</S></Snapshot>",
          [] (const AnnotationModel& m) {
              // The one-point S is dropped, so strokes[0] is the second S: its NaN level-edge
              // value becomes the point's level 0, and its five SS elements are ignored in favour
              // of the display points.
              ASSERT_EQ (m.snapshots.size(), 1);
              const auto& strokes = m.snapshots[0]->strokes;
              ASSERT_EQ (strokes.size(), 3u);
              EXPECT_EQ (strokes[0].timeline, 4.0);
              EXPECT_EQ (strokes[0].colour.getARGB(), 0xffff6b6bu);
              EXPECT_TRUE (strokes[0].completed && strokes[0].visible && strokes[0].labelVisible);
              EXPECT_EQ (strokes[0].sourcePoints, strokes[0].points);
              EXPECT_EQ (strokes[0].frozenLevelEdge.values(), (std::vector<float>{ 0.0f, 1.0f })); // the point's own level
              // Frozen curves are dropped when the set is incomplete, as with no level edge, or
              // when a curve's length does not match the two points, as with three upper values.
              EXPECT_TRUE (strokes[1].frozenDrUpper.empty() && strokes[1].frozenLevelEdge.empty());
              EXPECT_TRUE (strokes[2].frozenDrUpper.empty() && strokes[2].frozenDrLower.empty());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AnnotationModel model;
        model.measurements.add (std::make_unique<FrequencyMeasurement>()); // replaced by every load
        // Items that are a whole root are loaded as they stand; anything else is wrapped in an
        // Annotations root.
        load (model, c.items.startsWith ("<Annotations") ? c.items : "<Annotations>" + c.items + "</Annotations>");
        c.check (model);
    }
}

TEST (DocumentXml, ReaderIgnoresTheRootName)
{
    AnnotationModel model;
    // The root is read whatever its tag: its flags and children still come in.
    load (model, "<Quelvisto layersVisible=\"0\"><Measurement freq=\"50\"/></Quelvisto>");
    EXPECT_FALSE (model.layersVisible);
    EXPECT_EQ (model.measurements.size(), 1);
}

//==============================================================================
// Lookups find the first item of an id and removals the last, and the null id is found by
// nothing: a stored id that repeats one read before it in the same list, or is null, would leave
// an item that answers for another or that no one can select.
TEST (DocumentXml, AnItemWhoseIdRepeatsOrIsNullGetsAFreshOne)
{
    const auto id = [] (int n) { return fixedId (n).toString(); };
    // The null id's text, used to store items that no lookup could find.
    const juce::String null (juce::Uuid::null().toString());
    const auto stroke = [] (const juce::String& strokeId) {
        return "<Stroke id=\"" + strokeId + "\"><SP freq=\"100\" dB=\"-1\"/><SP freq=\"200\" dB=\"-2\"/></Stroke>";
    };
    const auto snapshot = [] (const juce::String& snapshotId) { return "<Snapshot id=\"" + snapshotId + "\"><M/></Snapshot>"; };
    const auto band = [] (const juce::String& bandId, int value) { return "<Band id=\"" + bandId + "\" value1=\"" + juce::String (value) + "\"/>"; };
    const auto modification = [] (const juce::String& bandId, const char* label) {
        return "<Modification bandId=\"" + bandId + "\" nearText=\"" + label + "\"/>";
    };

    AnnotationModel model;
    // Each list holds a repeated stored id and a null id; the modifications test that links follow
    // the first band read with a stored id.
    load (model,
          "<Annotations><Measurement id=\"" + id (1) + "\" note=\"first\"/><Measurement id=\"" + id (1) + "\" note=\"second\"/><Measurement/>"
              + stroke (id (1)) + stroke (id (1)) + stroke (null) + snapshot (id (2)) + snapshot (id (2)) + snapshot (null)
              // A modification belongs to the first band of its stored id, wherever it stands.
              + modification (null, "before any null band") + band (id (3), 300) + modification (id (3), "of the first")
              + band (id (3), 400) + modification (id (3), "after the second") + band (null, 500) + modification (null, "of the first null")
              + band (null, 600) + modification (null, "after the second null") + "</Annotations>");

    // Three items, the first keeping its stored id, and each found by its own id; since lookups
    // return the first match, this also proves the ids are distinct and none is null.
    const auto expectDistinctAndFound = [] (const auto& items, const juce::Uuid& firstId, const auto& find) {
        ASSERT_EQ (items.size(), 3);
        EXPECT_EQ (items[0]->id, firstId);

        for (int i = 0; i < items.size(); ++i)
        {
            EXPECT_FALSE (items[i]->id.isNull()) << i;
            EXPECT_EQ (find (items[i]->id), items[i]) << i;
        }
    };
    expectDistinctAndFound (model.measurements, fixedId (1), [&] (const juce::Uuid& u) { return model.findMeasurement (u); });
    expectDistinctAndFound (model.strokes, fixedId (1), [&] (const juce::Uuid& u) { return model.findStroke (u); }); // ids of other lists do not count
    expectDistinctAndFound (model.snapshots, fixedId (2), [&] (const juce::Uuid& u) { return model.findSnapshot (u); });

    ASSERT_EQ (model.bands.size(), 4);
    EXPECT_EQ (model.bands[0]->id, fixedId (3));

    for (auto* b : model.bands)
        EXPECT_TRUE (! b->id.isNull() && (b == model.bands[0] || b->id != fixedId (3))) << b->value1;

    EXPECT_NE (model.bands[2]->id, model.bands[3]->id);
    ASSERT_EQ (model.modifications.size(), 4);
    // The modification read before any null band is dropped; the two naming id 3 go to the first
    // band, and the two naming the null id go to the first null band under its fresh id.
    const juce::Uuid expectedBands[] = { fixedId (3), fixedId (3), model.bands[2]->id, model.bands[2]->id };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (model.modifications[i]->bandId, expectedBands[i]) << model.modifications[i]->nearText;

    // The fresh ids are stored, so the next load keeps them.
    const auto written = text (model);
    AnnotationModel reread;
    load (reread, written);
    EXPECT_EQ (text (reread), written);
}

TEST (FloatArrayBase64, ReadsWhatJuceWrites)
{
    // Includes zero, a tiny float, a large one and negative zero, so exact bit patterns must
    // survive both directions.
    const std::vector<float> values{ 0.0f, -1.5f, 3.0e-38f, 1.0e30f, -100.0f, 123.456f, -0.0f };

    for (size_t count = 0; count <= values.size(); ++count)
    {
        const std::vector<float> prefix (values.begin(), values.begin() + (std::ptrdiff_t) count);
        EXPECT_EQ (DocumentXml::floatArrayFromBase64 (juceBase64 (prefix)), prefix) << count << " floats";
        // The writer's output matches JUCE's encoding character for character, for every prefix
        // from empty to all seven values.
        EXPECT_EQ (DocumentXml::floatArrayToBase64 (prefix), juceBase64 (prefix)) << count << " floats";
    }

    // A byte count that is not a multiple of four yields the whole floats only, as JUCE decodes them.
    const auto tenBytes = juceBase64Bytes (10);
    juce::MemoryBlock decoded;
    decoded.fromBase64Encoding (tenBytes);
    const auto floats = DocumentXml::floatArrayFromBase64 (tenBytes);
    ASSERT_EQ (floats.size(), 2u);
    EXPECT_EQ (std::memcmp (floats.data(), decoded.getData(), 8), 0);

    // JUCE's decoder skips characters outside its range, such as line breaks.
    const auto encoded = juceBase64 (values);
    // Inserts a line break and a space nine characters in, inside the Base64 data after the count
    // and '.'.
    const auto broken = encoded.substring (0, 9) + "\n " + encoded.substring (9);
    EXPECT_EQ (DocumentXml::floatArrayFromBase64 (broken), values);
    EXPECT_TRUE (DocumentXml::floatArrayFromBase64 ("").empty());
}

TEST (FloatArrayBase64, NeverTrustsTheByteCount)
{
    const auto twoFloats = juceBase64 ({ 1.0f, 2.0f });
    const auto threeFloats = juceBase64 ({ 1.0f, 2.0f, 3.0f });

    // Negative, empty, non-numeric and missing counts give nothing; an oversized count yields only
    // the floats present, and a count of 4 yields one float while 3 yields none.
    const std::pair<juce::String, std::vector<float>> cases[] = {
        { withByteCount (twoFloats, "-8"), {} },
        { withByteCount (twoFloats, "-99999999999999999999"), {} },
        { withByteCount (twoFloats, "1000000"), { 1.0f, 2.0f } },
        { withByteCount (twoFloats, "99999999999999999999999"), { 1.0f, 2.0f } },
        { withByteCount (twoFloats, "4"), { 1.0f } },
        { withByteCount (twoFloats, "3"), {} },
        { withByteCount (twoFloats, ""), {} },
        { withByteCount (twoFloats, "abc"), {} },
        { twoFloats.fromFirstOccurrenceOf (".", false, false), {} }, // no '.'
        { threeFloats.dropLastCharacters (3), { 1.0f, 2.0f } },      // cut short: 9 whole bytes remain
        { withByteCount (juceBase64Bytes (3), "1000000"), {} },      // 12 characters claiming a megabyte
    };

    for (const auto& [encoded, expected] : cases)
    {
        std::vector<float> decoded;
        EXPECT_NO_THROW (decoded = DocumentXml::floatArrayFromBase64 (encoded)) << encoded;
        EXPECT_EQ (decoded, expected) << encoded;
        // Capacity is bounded by the encoded length, so a claimed byte count, such as a megabyte
        // behind twelve characters, cannot make the decoder allocate more than the text can hold.
        EXPECT_LE (decoded.capacity() * sizeof (float), (size_t) encoded.length()) << encoded;
    }
}

//==============================================================================
TEST (SignalSourceText, WritesAndParsesTheFiveWords)
{
    const char* words[] = { "left", "right", "mid", "side", "stereo" };

    for (int source = 0; source < 5; ++source)
    {
        // Each index from 0 to 4 maps to its word and back.
        EXPECT_EQ (DocumentXml::signalSourceToText (source), words[source]);
        EXPECT_EQ (DocumentXml::parseSignalSource (words[source], -1), source);
    }

    // Out-of-range sources are written as "mid".
    EXPECT_EQ (DocumentXml::signalSourceToText (-1), "mid");
    EXPECT_EQ (DocumentXml::signalSourceToText (5), "mid");
    // Parsing is exact: a capitalised word, a leading space or an empty string all return the
    // given fallback.
    EXPECT_EQ (DocumentXml::parseSignalSource ("Mid", 4), 4);
    EXPECT_EQ (DocumentXml::parseSignalSource (" left", 2), 2);
    EXPECT_EQ (DocumentXml::parseSignalSource ("", 2), 2);
}
