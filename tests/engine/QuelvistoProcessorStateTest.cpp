#include "engine/AnalysisChoices.h"
#include "engine/QuelvistoProcessor.h"
#include "engine/StateBlock.h"
#include "support/DocumentFixtures.h"
#include "support/DocumentMutations.h"
#include "support/FuzzInput.h"
#include "support/HostileStates.h"
#include "support/MessageLoop.h"
#include "support/QuelvistoProcessorTestAccess.h"
#include "support/StateFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <thread>

namespace
{
juce::MemoryBlock saveState (QuelvistoProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> savedXml (QuelvistoProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void loadXml (QuelvistoProcessor& processor, const juce::XmlElement& xml)
{
    const auto block = StateFixtures::toBlock (xml);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A fresh processor's save after it loaded the block.
juce::MemoryBlock loadedAndSaved (const juce::MemoryBlock& block)
{
    QuelvistoProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    return saveState (processor);
}

// What of a loaded document its own id does not reach: an item that the lookup by its id does not
// find (its id is null, or an earlier item's), or a band whose id another band holds too.
juce::String itemNotFoundById (const AnnotationModel& model)
{
    const auto firstNotFound = [&model] (const auto& items, auto find, const char* kind) -> juce::String {
        for (auto* item : items)
            if ((model.*find) (item->id) != item)
                return juce::String (kind) + " " + item->id.toString() + " is not found by its id";

        return {};
    };

    std::set<juce::Uuid> bandIds;

    for (auto* band : model.bands)
        if (band->id.isNull() || ! bandIds.insert (band->id).second)
            return "band " + band->id.toString() + " shares its id";

    return firstNotFound (model.measurements, &AnnotationModel::findMeasurement, "measurement")
           + firstNotFound (model.strokes, &AnnotationModel::findStroke, "stroke")
           + firstNotFound (model.snapshots, &AnnotationModel::findSnapshot, "snapshot");
}

// Empty when every item of the document a fresh processor loads from the block is found by its id,
// and the state it then saves is saved again, byte for byte, by another that loads it; otherwise
// what is not found, or both texts around where they first part.
juce::String differenceAfterReopening (const juce::MemoryBlock& block)
{
    QuelvistoProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());

    if (const auto notFound = itemNotFoundById (processor.annotationModel); notFound.isNotEmpty())
        return notFound;

    const auto saved = saveState (processor);
    const auto again = loadedAndSaved (saved);

    if (again == saved)
        return {};

    const auto first = FuzzInput::fromStateBlock (saved).toString();
    const auto second = FuzzInput::fromStateBlock (again).toString();
    int at = 0;

    while (at < first.length() && first[at] == second[at])
        ++at;

    const auto around = [at] (const juce::String& text) { return text.substring (juce::jmax (0, at - 80), at + 80); };
    return "\n  first:  ..." + around (first) + "\n  second: ..." + around (second);
}

juce::String xmlText (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().withoutHeader());
}

// A processor whose state differs from a fresh one in every stored part.
void fillEverything (QuelvistoProcessor& processor)
{
    auto& model = processor.annotationModel;
    model.pushUndoState();
    auto measurement = std::make_unique<FrequencyMeasurement>();
    measurement->freq = 987.59f;
    measurement->note = "snare ring";
    measurement->colour = model.nextColour();
    model.measurements.add (measurement.release());
    model.notifyListeners();

    processor.viewportRange.setFreqRange (40.0f, 16000.0f);
    processor.viewportRange.setDbRange (-90.0f, 6.0f);
    processor.displayMode.fftVisible = true;
    processor.analysisSource = (int) SignalSource::side;
    processor.holdFreeze = true;
    processor.sourceColours = { 2, 3, 4, 5, 6 };
    processor.bandColourIndex = 7;
    processor.defaultDrawingMode = 3;
    processor.setBandResolutionIndex (2);
    processor.setDrWindowIndex (5);
    processor.setTiltIndex (1);
    processor.setMonitoring (false);
    processor.handleUpdateNowIfNeeded();
}
} // namespace

TEST (QuelvistoProcessorState, SavedStateLoadsBackAndSavesTheSameText)
{
    QuelvistoProcessor original;
    fillEverything (original);
    const auto first = savedXml (original);
    ASSERT_NE (first, nullptr);

    QuelvistoProcessor restored;
    loadXml (restored, *first);

    EXPECT_EQ (restored.annotationModel.measurements.size(), 1);
    EXPECT_FLOAT_EQ (restored.viewportRange.minFreq, 40.0f);
    EXPECT_FLOAT_EQ (restored.viewportRange.maxDB, 6.0f);
    EXPECT_EQ (restored.displayMode.bandCount, 62);
    EXPECT_TRUE (restored.displayMode.fftVisible);
    EXPECT_EQ (restored.analysisSource.load(), (int) SignalSource::side);
    EXPECT_TRUE (restored.holdFreeze);
    EXPECT_EQ (restored.sourceColours, (std::array<int, 5>{ 2, 3, 4, 5, 6 }));
    EXPECT_EQ (restored.bandColourIndex, 7);
    EXPECT_EQ (restored.defaultDrawingMode, 3);
    EXPECT_EQ (restored.getBandResolutionIndex(), 2);
    EXPECT_EQ (restored.getDrWindowIndex(), 5);
    EXPECT_EQ (restored.getTiltIndex(), 1);
    EXPECT_FALSE (restored.isMonitoring());
    EXPECT_FLOAT_EQ (restored.tiltDbPerOctave, 3.0f);

    EXPECT_EQ (xmlText (*savedXml (restored)), xmlText (*first));
}

TEST (QuelvistoProcessorState, EveryFuzzSeedAndFoundInputLoadsAndSavesAgain)
{
    if (juce::SystemStats::getEnvironmentVariable ("QUELVISTO_UPDATE_FIXTURES", {}).isNotEmpty())
    {
        QuelvistoProcessor filled;
        fillEverything (filled);
        DocumentFixtures::fillEveryRecordKind (filled.annotationModel);
        const auto seed = FuzzInput::fromStateBlock (saveState (filled));
        StateFixtures::fuzzSeed ("everything").replaceWithData (seed.getData(), seed.getSize());
    }

    auto inputs = StateFixtures::fuzzSeed ("x").getParentDirectory().findChildFiles (juce::File::findFiles, false);
    inputs.addArray (StateFixtures::fuzzRegressions().findChildFiles (juce::File::findFiles, false));
    inputs.addArray (StateFixtures::fuzzCorpus().findChildFiles (juce::File::findFiles, false));
    ASSERT_GE (inputs.size(), 5);
    juce::StringArray otherwise;

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));

        if (const auto difference = differenceAfterReopening (FuzzInput::toStateBlock (bytes.getData(), bytes.getSize())); difference.isNotEmpty())
            otherwise.add (file.getParentDirectory().getFileName() + "/" + file.getFileName() + ": " + difference);
    }

    EXPECT_TRUE (otherwise.isEmpty()) << otherwise.size() << " of " << inputs.size() << " inputs reopen otherwise:\n"
                                      << otherwise.joinIntoString ("\n");
}

// A project damaged in the ways a hand edit or a broken copy damages one still reopens as it was
// saved, whatever of it could be read.
TEST (QuelvistoProcessorState, DamagedFullDocumentsLoadAndSaveAgainTheSame)
{
    juce::MemoryBlock seed;
    ASSERT_TRUE (StateFixtures::fuzzSeed ("everything").loadFileAsData (seed));
    const auto document = juce::parseXML (seed.toString());
    ASSERT_NE (document, nullptr);

    constexpr int mutationCount = 1000;
    juce::Random random (1042);
    juce::StringArray otherwise;

    for (int i = 0; i < mutationCount; ++i)
    {
        const auto mutation = DocumentMutations::mutate (*document, random);
        const auto text = mutation.text.toRawUTF8();
        const auto block = FuzzInput::toStateBlock (text, std::strlen (text));

        if (const auto difference = differenceAfterReopening (block); difference.isNotEmpty())
            otherwise.add (juce::String (i) + " (" + mutation.description + "): " + difference);
    }

    EXPECT_TRUE (otherwise.isEmpty()) << otherwise.size() << " of " << mutationCount << " mutations reopen otherwise:\n"
                                      << otherwise.joinIntoString ("\n");
}

TEST (QuelvistoProcessorState, WritesTheRootOptionsInOrder)
{
    QuelvistoProcessor processor;
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "Annotations");
    const char* expectedAttributes[] = { "version", "analysisSource", "holdFreeze", "sourceColours", "bandColourIndex", "defaultDrawingMode" };
    ASSERT_EQ (xml->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedAttributes[i]);

    EXPECT_EQ (xml->getStringAttribute ("analysisSource"), "stereo");
    EXPECT_EQ (xml->getStringAttribute ("sourceColours"), "1,1,1,1,1");

    juce::StringArray children;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName());
    EXPECT_EQ (children.joinIntoString (" "), "Viewport SpectrumMode PARAMS");
}

namespace
{
struct FixtureExpectation
{
    const char* name;
    std::function<void (const QuelvistoProcessor&)> check;
};

const FixtureExpectation fixtureExpectations[] = {
    { "legacy-fft-only", [] (const QuelvistoProcessor& p) {
         // Root "Quelvisto", "SpectrumMode" without "bandsVisible", "fftColourIndex", no source, no "PARAMS".
         EXPECT_EQ (p.annotationModel.measurements.size(), 1);
         EXPECT_TRUE (p.displayMode.fftVisible);
         EXPECT_FALSE (p.displayMode.bandsVisible);
         EXPECT_EQ (p.displayMode.bandCount, 31);
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 5, 5, 5, 5, 5 }));
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::stereo);
         EXPECT_TRUE (p.holdFreeze);
         EXPECT_EQ (p.bandColourIndex, 3);
         EXPECT_FLOAT_EQ (p.viewportRange.minFreq, 40.0f);
         EXPECT_EQ (p.getBandResolutionIndex(), 1);
         EXPECT_EQ (p.getDrWindowIndex(), 2);
         EXPECT_EQ (p.getTiltIndex(), 0);
     } },
    { "legacy-bars-params-disagree", [] (const QuelvistoProcessor& p) {
         // 62 bands stored against a band-resolution parameter of 31: the band count wins.
         EXPECT_TRUE (p.displayMode.bandsVisible);
         EXPECT_FALSE (p.displayMode.fftVisible);
         EXPECT_EQ (p.displayMode.bandCount, 62);
         EXPECT_EQ (p.getBandResolutionIndex(), 2);
         EXPECT_EQ (p.getDrWindowIndex(), 4);
         EXPECT_EQ (p.getTiltIndex(), 1);
         EXPECT_FALSE (p.isMonitoring());
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::mid);
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 3, 0, 4, 1, 1 }));
         EXPECT_EQ (p.defaultDrawingMode, 2);
     } },
    { "legacy-quelvisto-root", [] (const QuelvistoProcessor& p) {
         // The older root name with today's content loads as "Annotations" does.
         ASSERT_EQ (p.annotationModel.bands.size(), 1);
         EXPECT_TRUE (p.annotationModel.bands[0]->isVolume);
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::left);
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 2, 3, 4, 5, 6 }));
         EXPECT_EQ (p.bandColourIndex, 4);
         EXPECT_EQ (p.defaultDrawingMode, 1);
         EXPECT_FLOAT_EQ (p.viewportRange.maxFreq, 18000.0f);
         EXPECT_EQ (p.displayMode.bandCount, 124);
         EXPECT_TRUE (p.displayMode.bandsVisible && p.displayMode.fftVisible);
         EXPECT_EQ (p.getDrWindowIndex(), 0);
         EXPECT_EQ (p.getTiltIndex(), 2);
     } },
    { "legacy-snapshots-opacity", [] (const QuelvistoProcessor& p) {
         // One opacity for every snapshot: the default of each, and a snapshot's own still wins.
         ASSERT_EQ (p.annotationModel.snapshots.size(), 2);
         EXPECT_EQ (p.annotationModel.snapshots[0]->opacity, 3);
         EXPECT_EQ (p.annotationModel.snapshots[1]->opacity, 1);
     } },
    { "legacy-fft-colour-index", [] (const QuelvistoProcessor& p) {
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 7, 7, 7, 7, 7 }));
         EXPECT_EQ (p.bandColourIndex, 2);
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::right);
         EXPECT_EQ (p.getDrWindowIndex(), 3);
     } },
    { "legacy-no-parameters", [] (const QuelvistoProcessor& p) {
         // The band resolution follows the stored band count; the other choices take their defaults.
         EXPECT_EQ (p.displayMode.bandCount, 93);
         EXPECT_EQ (p.getBandResolutionIndex(), 3);
         EXPECT_EQ (p.getDrWindowIndex(), AnalysisChoices::defaultDrWindowRow);
         EXPECT_EQ (p.getTiltIndex(), AnalysisChoices::defaultTiltRow);
         EXPECT_TRUE (p.isMonitoring());
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 1, 2, 3, 4, 5 }));
     } },
    { "legacy-parameter-left-out", [] (const QuelvistoProcessor& p) {
         EXPECT_EQ (p.displayMode.bandCount, 11);
         EXPECT_EQ (p.getBandResolutionIndex(), 0);
         EXPECT_EQ (p.getDrWindowIndex(), 5);
         EXPECT_EQ (p.getTiltIndex(), AnalysisChoices::defaultTiltRow);
         EXPECT_FLOAT_EQ (p.tiltDbPerOctave, 0.0f);
         EXPECT_TRUE (p.isMonitoring());
     } },
    { "legacy-document-alone", [] (const QuelvistoProcessor& p) {
         // The annotation document with none of the state block's parts: every option its default.
         EXPECT_EQ (p.annotationModel.measurements.size(), 1);
         ASSERT_EQ (p.annotationModel.strokes.size(), 1);
         EXPECT_EQ (p.annotationModel.strokes[0]->sourcePoints.size(), 3u);
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::stereo);
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 1, 1, 1, 1, 1 }));
         EXPECT_FALSE (p.holdFreeze);
         EXPECT_EQ (p.displayMode.bandCount, 31);
         EXPECT_FLOAT_EQ (p.viewportRange.minFreq, ViewportRange::fullMinFreqHz);
     } },
    { "two-colour-pieces", [] (const QuelvistoProcessor& p) {
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 3, 4, 1, 1, 1 }));
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::left);
         EXPECT_EQ (p.displayMode.bandCount, 124);
         EXPECT_EQ (p.getBandResolutionIndex(), 4);
         EXPECT_FLOAT_EQ (p.tiltDbPerOctave, 4.5f);
     } },
    { "unknown-band-count", [] (const QuelvistoProcessor& p) {
         EXPECT_EQ (p.displayMode.bandCount, 31);
         EXPECT_FALSE (p.displayMode.bandsVisible);
         EXPECT_TRUE (p.displayMode.fftVisible);
         EXPECT_FALSE (p.annotationModel.layersVisible);
         EXPECT_EQ (p.sourceColours, (std::array<int, 5>{ 1, 1, 1, 1, 1 }));
         EXPECT_EQ (p.analysisSource.load(), (int) SignalSource::side);
         // A stored frequency that is no number takes the full view's; the rest is clamped.
         EXPECT_FLOAT_EQ (p.viewportRange.minFreq, 19.9f);
         EXPECT_FLOAT_EQ (p.viewportRange.maxFreq, 24000.0f);
         EXPECT_FLOAT_EQ (p.viewportRange.minDB, -148.0f);
         EXPECT_FLOAT_EQ (p.viewportRange.maxDB, 20.0f);
     } },
    { "numbers-out-of-range", [] (const QuelvistoProcessor& p) {
         // Exponents too long for an int read as the infinity or zero they stand for, and a
         // binary parameter property (whose byte count is "-8") is left out.
         EXPECT_FLOAT_EQ (p.viewportRange.minFreq, 19.9f);
         EXPECT_FLOAT_EQ (p.viewportRange.maxFreq, 20100.0f);
         ASSERT_EQ (p.annotationModel.measurements.size(), 1);
         EXPECT_EQ (p.annotationModel.measurements[0]->timeline, -1.0);
         EXPECT_EQ (p.annotationModel.measurements[0]->note, "1e99999999999");
         EXPECT_EQ (p.getTiltIndex(), (int) AnalysisChoices::tiltChoices.size() - 1);
         EXPECT_EQ (p.getDrWindowIndex(), 0);
         // A value that is no number reads as the lowest, as the instance that saved it acted on
         // it, and the host is handed no NaN.
         EXPECT_FALSE (p.isMonitoring());
         EXPECT_EQ (p.parameters.getParameter ("monitoring")->getValue(), 0.0f);
     } },
    { "snapshot-spectra-kept-within-reach", [] (const QuelvistoProcessor& p) {
         // Band sequences longer than the band count stay whole; a sample rate far below any
         // host's reads as the default.
         ASSERT_EQ (p.annotationModel.snapshots.size(), 2);
         EXPECT_EQ (p.annotationModel.snapshots[0]->bandMagnitudes.values(), (std::vector<float>{ -12.5f, -18.0f, -30.0f }));
         EXPECT_EQ (p.annotationModel.snapshots[0]->bandDrMin.values(), (std::vector<float>{ -40.0f, -42.0f, -50.0f, -60.0f }));
         EXPECT_EQ (p.annotationModel.snapshots[1]->sampleRate, 44100.0);
         EXPECT_EQ (p.annotationModel.snapshots[1]->fftMagnitudes.size(), 4u);
     } },
    { "positions-beyond-the-plot", [] (const QuelvistoProcessor& p) {
         // Finite but beyond any pixel: frequencies come in within 17 Hz to 24 kHz, the levels of
         // placed items within -148 to +20 dB, and measured levels within a million dB.
         const auto& model = p.annotationModel;
         ASSERT_EQ (model.measurements.size(), 2);
         EXPECT_EQ (model.measurements[0]->freq, 17.0f);
         EXPECT_EQ (model.measurements[1]->freq, 24000.0f);
         ASSERT_EQ (model.bands.size(), 2);
         EXPECT_EQ (std::pair (model.bands[0]->value1, model.bands[0]->value2), std::pair (17.0f, 24000.0f));
         EXPECT_EQ (std::pair (model.bands[1]->value1, model.bands[1]->value2), std::pair (-148.0f, 20.0f));
         ASSERT_EQ (model.strokes.size(), 1);
         EXPECT_EQ (model.strokes[0]->points,
                    (std::vector<juce::Point<float>>{ { 17.0f, -148.0f }, { 1000.0f, -30.0f }, { 24000.0f, 20.0f } }));
         EXPECT_EQ (model.strokes[0]->caps, (std::vector<float>{ 1.0e6f, -30.0f, -1.0e6f }));
         ASSERT_EQ (model.snapshots.size(), 1);
         const auto& meter = model.snapshots[0]->measurements.at (0);
         EXPECT_EQ (meter.freq, 17.0f);
         EXPECT_EQ (std::tuple (meter.level, meter.drMin, meter.drMax), std::tuple (1.0e6f, -1.0e6f, 1.0e6f));
         EXPECT_EQ (model.snapshots[0]->strokes.at (0).points, (std::vector<juce::Point<float>>{ { 17.0f, -148.0f }, { 24000.0f, 20.0f } }));
     } },
};
} // namespace

TEST (QuelvistoProcessorState, FixturesLoadAsStoredProjectsExpect)
{
    ASSERT_EQ (StateFixtures::names().size(), (int) std::size (fixtureExpectations));
    const auto update = juce::SystemStats::getEnvironmentVariable ("QUELVISTO_UPDATE_FIXTURES", {}).isNotEmpty();

    for (const auto& fixture : fixtureExpectations)
    {
        SCOPED_TRACE (fixture.name);
        const auto input = juce::parseXML (StateFixtures::input (fixture.name));
        ASSERT_NE (input, nullptr);

        QuelvistoProcessor processor;
        loadXml (processor, *input);
        fixture.check (processor);

        const auto saved = savedXml (processor);
        const auto expectedFile = StateFixtures::expected (fixture.name);
        if (update)
        {
            expectedFile.replaceWithText (saved->toString());
            const auto seed = FuzzInput::fromStateBlock (StateFixtures::toBlock (*input));
            StateFixtures::fuzzSeed (fixture.name).replaceWithData (seed.getData(), seed.getSize());
        }

        const auto expected = juce::parseXML (expectedFile);
        ASSERT_NE (expected, nullptr);
        EXPECT_EQ (xmlText (*saved), xmlText (*expected));
    }
}

TEST (QuelvistoProcessorState, OlderFormsLeaveWhatTheyDoNotHoldAsItWas)
{
    // Loaded over a state that differs from a fresh one in every part, unlike the fixtures above.
    {
        QuelvistoProcessor processor;
        fillEverything (processor);
        loadXml (processor, *juce::parseXML (StateFixtures::input ("legacy-no-parameters")));

        EXPECT_EQ (processor.getBandResolutionIndex(), 3);
        EXPECT_EQ (processor.getDrWindowIndex(), AnalysisChoices::defaultDrWindowRow);
        EXPECT_EQ (processor.getTiltIndex(), AnalysisChoices::defaultTiltRow);
        EXPECT_FALSE (processor.isMonitoring()) << "monitoring is no choice and stays";
    }
    {
        QuelvistoProcessor processor;
        fillEverything (processor);
        loadXml (processor, *juce::parseXML (StateFixtures::input ("legacy-document-alone")));

        EXPECT_FLOAT_EQ (processor.viewportRange.minFreq, 40.0f);
        EXPECT_FLOAT_EQ (processor.viewportRange.maxDB, 6.0f);
        EXPECT_TRUE (processor.displayMode.fftVisible);
        EXPECT_EQ (processor.displayMode.bandCount, 62);
        EXPECT_EQ (processor.getBandResolutionIndex(), 2);
        EXPECT_EQ (processor.getDrWindowIndex(), AnalysisChoices::defaultDrWindowRow);
        EXPECT_EQ (processor.analysisSource.load(), (int) SignalSource::stereo);
    }
}

TEST (QuelvistoProcessorState, UnreadableBlocksChangeNothing)
{
    QuelvistoProcessor processor;
    fillEverything (processor);
    const auto before = saveState (processor);

    const juce::XmlElement otherRoot ("SomethingElse");
    const auto otherBlock = StateFixtures::toBlock (otherRoot);

    // Text that claims to be a block but is not valid UTF-8, and a document that nests absurdly.
    auto invalidUtf8 = StateFixtures::toBlock (juce::XmlElement ("Annotations"));
    static_cast<char*> (invalidUtf8.getData())[9] = (char) 0xc3;

    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<Annotations>";
    const auto deepBlock = StateFixtures::blockAroundText (deep);

    // Nesting that a comment holding a quote hides from a scan that takes it for an attribute.
    juce::String hidden ("<Annotations<!--\"-->>");
    for (int i = 0; i < 30000; ++i)
        hidden << "<a>";
    const auto hiddenBlock = StateFixtures::blockAroundText (hidden);

    const std::string notABlock = "<Annotations version=\"6\"/>";
    const juce::MemoryBlock blocks[] = {
        juce::MemoryBlock(),
        juce::MemoryBlock (notABlock.data(), notABlock.size()),
        otherBlock,
        invalidUtf8,
        deepBlock,
        hiddenBlock,
    };

    for (const auto& block : blocks)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (saveState (processor), before);
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (saveState (processor), before);

    // A block cut off anywhere, inside the root's opening tag too, where what is left would still
    // parse as an empty document.
    const auto whole = StateFixtures::toBlock (*juce::parseXML (StateFixtures::input ("two-colour-pieces")));

    for (size_t cut = 9; cut < whole.getSize() - 1; ++cut)
    {
        processor.setStateInformation (whole.getData(), (int) cut);
        ASSERT_EQ (saveState (processor), before) << "cut after " << cut << " of " << whole.getSize() << " bytes";
    }
}

TEST (StateBlock, RefusesWhatTheParserWouldHangOnOrReadPast)
{
    // Each of these hangs JUCE's parser or makes it read past the end of a string.
    const char* const texts[] = {
        "<Annotations version=\"6\"><?p?> text</Annotations>",
        HostileStates::endlessEntity,
        HostileStates::entityOpeningACutElement,
        "<Annotations note=\"&#x4",
    };

    for (const auto* text : texts)
    {
        const auto block = StateFixtures::blockAroundText (text);
        EXPECT_EQ (StateBlock::readXml (block.getData(), (int) block.getSize()), nullptr) << text;
    }

    const auto plain = StateFixtures::blockAroundText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Annotations version=\"6\"/>\r\n");
    EXPECT_NE (StateBlock::readXml (plain.getData(), (int) plain.getSize()), nullptr);
}

TEST (QuelvistoProcessorState, LoadResetsTheChangeHandOffAndTellsListeners)
{
    struct Listener : QuelvistoProcessor::OptionsListener
    {
        void analysisOptionsChanged (bool b, bool d, bool t) override { flags.push_back ({ b, d, t }); }
        void monitoringChanged() override { ++monitoring; }
        std::vector<std::array<bool, 3>> flags;
        int monitoring = 0;
    } listener;

    QuelvistoProcessor processor;
    processor.addOptionsListener (&listener);
    const auto input = juce::parseXML (StateFixtures::input ("two-colour-pieces"));
    loadXml (processor, *input);

    ASSERT_EQ (listener.flags.size(), 1u);
    EXPECT_EQ (listener.flags[0], (std::array<bool, 3>{ false, false, false }));
    EXPECT_EQ (listener.monitoring, 1);
    EXPECT_FALSE (processor.isUpdatePending());

    // The host sends the loaded row: after a load that still counts as a change.
    processor.parameterChanged ("tilt", (float) processor.getTiltIndex());
    processor.handleUpdateNowIfNeeded();
    ASSERT_EQ (listener.flags.size(), 2u);
    EXPECT_EQ (listener.flags[1], (std::array<bool, 3>{ false, false, true }));
    processor.removeOptionsListener (&listener);
}

TEST (QuelvistoProcessorState, LoadTellsTheViewportAndDisplayModeListeners)
{
    // An open editor follows a restored preset only through these two notices.
    struct Counter : ViewportRange::Listener, SpectrumDisplayMode::Listener
    {
        void viewportRangeChanged() override { ++viewport; }
        void displayModeChanged() override { ++mode; }
        int viewport = 0, mode = 0;
    } counter;

    QuelvistoProcessor processor;
    processor.viewportRange.addListener (&counter);
    processor.displayMode.addListener (&counter);
    const auto state = juce::parseXML ("<Annotations><Viewport minFreq=\"100\" maxFreq=\"10000\" minDB=\"-80\" maxDB=\"0\"/>"
                                       "<SpectrumMode bandCount=\"62\" bandsVisible=\"0\" fftVisible=\"1\"/></Annotations>");

    loadXml (processor, *state);
    EXPECT_EQ (counter.viewport, 2) << "once for each pair that changed";
    EXPECT_EQ (counter.mode, 1);
    EXPECT_EQ (processor.viewportRange.minFreq, 100.0f);
    EXPECT_EQ (processor.displayMode.bandCount, 62);

    // The same state again: the range is unchanged and tells nobody; the display mode tells once.
    loadXml (processor, *state);
    EXPECT_EQ (counter.viewport, 2);
    EXPECT_EQ (counter.mode, 2);
}

TEST (QuelvistoProcessorState, UndoAfterALoadRestoresTheDocumentBeforeIt)
{
    QuelvistoProcessor processor;
    fillEverything (processor);
    auto& model = processor.annotationModel;

    model.pushUndoState();
    model.measurements.add (new FrequencyMeasurement());
    model.notifyListeners();
    ASSERT_EQ (model.measurements.size(), 2);

    // A redo state waits in the history when the load arrives.
    model.undo();
    ASSERT_EQ (model.measurements.size(), 1);
    ASSERT_TRUE (model.canRedo());

    const auto input = juce::parseXML (StateFixtures::input ("two-colour-pieces"));
    loadXml (processor, *input);
    ASSERT_EQ (model.measurements.size(), 0);
    EXPECT_FALSE (model.canRedo());

    model.undo();
    EXPECT_EQ (model.measurements.size(), 1);
    model.redo();
    EXPECT_EQ (model.measurements.size(), 0);
}

TEST (QuelvistoProcessorState, AParameterChangeNotYetAppliedIsSavedWithIt)
{
    QuelvistoProcessor processor;
    auto* bands = processor.getParameters().getParameter ("bandResolution");
    bands->setValueNotifyingHost (1.0f); // as a host does, with no message loop run since
    ASSERT_EQ (processor.displayMode.bandCount, 31);

    const auto block = saveState (processor);
    QuelvistoProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (restored.getBandResolutionIndex(), 4);
    EXPECT_EQ (restored.displayMode.bandCount, 124);
}

TEST (QuelvistoProcessorState, AParameterLeftOutOfTheStoredTreeTakesItsDefaultAndIsSavedWithIt)
{
    QuelvistoProcessor processor;
    processor.setMonitoring (false);

    const auto stored = juce::parseXML (R"(<Annotations version="6"><PARAMS><PARAM id="tilt" value="1.0"/></PARAMS></Annotations>)");
    loadXml (processor, *stored);
    EXPECT_TRUE (processor.isMonitoring());

    const auto saved = savedXml (processor);
    const auto* monitoring = saved->getChildByName ("PARAMS")->getChildByAttribute ("id", "monitoring");
    ASSERT_NE (monitoring, nullptr);
    EXPECT_EQ (monitoring->getStringAttribute ("value"), "1.0");

    QuelvistoProcessor reopened;
    reopened.setMonitoring (false);
    loadXml (reopened, *saved);
    EXPECT_TRUE (reopened.isMonitoring());
    EXPECT_EQ (reopened.getTiltIndex(), 1);
}

namespace
{
juce::MemoryBlock saveOnAThreadOfItsOwn (QuelvistoProcessor& processor)
{
    juce::MemoryBlock block;
    std::thread ([&] { processor.getStateInformation (block); }).join();
    return block;
}

// What the host hears: JUCE's VST3 wrapper turns each notice into IComponentHandler2::setDirty.
struct DirtyNoticeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        notices += details.nonParameterStateChanged ? 1 : 0;
    }

    int notices = 0;
};

// Publishes the state while the framework tells its listeners of a move, before it marks the
// parameter for its next flush into its tree: as the message thread may publish while the audio
// thread moves a parameter.
struct PublishingWhileAMoveIsTold : juce::AudioProcessorValueTreeState::Listener
{
    explicit PublishingWhileAMoveIsTold (QuelvistoProcessor& processorToPublish)
        : processor (processorToPublish)
    {}

    void parameterChanged (const juce::String&, float) override { processor.storedStateChanged(); }

    QuelvistoProcessor& processor;
};
} // namespace

// A host may save from a thread of its own: that save writes the state the message thread
// published for it, byte for byte what a save on the message thread writes, with the parameters'
// values of the moment and the band count that follows them, which the host may have changed
// since.
TEST (QuelvistoProcessorState, ASaveFromAnotherThreadWritesWhatTheMessageThreadsSaveWrites)
{
    const auto choiceBetweenRows = juce::parseXML (R"(<Annotations version="6"><PARAMS><PARAM id="drWindow" value="2.3"/></PARAMS></Annotations>)");
    const std::pair<const char*, std::function<void (QuelvistoProcessor&)>> cases[] = {
        { "a new instance", [] (QuelvistoProcessor&) {} },
        { "every stored part changed", [] (QuelvistoProcessor& p) {
             fillEverything (p);
             p.storedStateChanged(); // as the open editor does after an edit
         } },
        { "a project with parameters of its own order", [] (QuelvistoProcessor& p) {
             loadXml (p, *juce::parseXML (R"(<Annotations version="6"><PARAMS><PARAM id="tilt" value="2"/>)"
                                          R"(<PARAM id="monitoring" value="0"/></PARAMS></Annotations>)"));
         } },
        { "a band resolution not yet applied", [] (QuelvistoProcessor& p) {
             p.getParameters().getParameter (AnalysisChoices::bandResolution.id)->setValueNotifyingHost (1.0f);
         } },
        { "a parameter automated to nan", [] (QuelvistoProcessor& p) {
             p.getParameters().getParameter (AnalysisChoices::drWindow.id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
         } },
        // The framework keeps a stored text while its parameter does not move: here a text between
        // two rows, which the second load leaves at the row it had, and no text at all.
        { "a project with a choice between two rows, loaded twice", [&] (QuelvistoProcessor& p) {
             loadXml (p, *choiceBetweenRows);
             loadXml (p, *choiceBetweenRows);
         } },
        { "a project with a parameter stored without a value", [] (QuelvistoProcessor& p) {
             loadXml (p, *juce::parseXML (R"(<Annotations version="6"><PARAMS><PARAM id="bandResolution"/></PARAMS></Annotations>)"));
         } },
        { "a choice between two rows automated away and back", [&] (QuelvistoProcessor& p) {
             loadXml (p, *choiceBetweenRows);
             loadXml (p, *choiceBetweenRows);
             auto* drWindow = p.getParameters().getParameter (AnalysisChoices::drWindow.id);
             drWindow->setValueNotifyingHost (drWindow->convertTo0to1 (4.0f));
             drWindow->setValueNotifyingHost (drWindow->convertTo0to1 (2.0f));
         } },
        { "a move published before the framework flushes it", [] (QuelvistoProcessor& p) {
             PublishingWhileAMoveIsTold publisher (p);
             auto* drWindow = p.getParameters().getParameter (AnalysisChoices::drWindow.id);
             p.parameters.addParameterListener (AnalysisChoices::drWindow.id, &publisher);
             drWindow->setValueNotifyingHost (drWindow->convertTo0to1 (4.0f));
             p.parameters.removeParameterListener (AnalysisChoices::drWindow.id, &publisher);
         } },
    };

    for (const auto& [name, prepare] : cases)
    {
        SCOPED_TRACE (name);
        QuelvistoProcessor processor;
        prepare (processor);

        const auto elsewhere = saveOnAThreadOfItsOwn (processor);
        const auto here = saveState (processor);
        EXPECT_EQ (elsewhere, here) << elsewhere.toString() << "\nagainst\n"
                                    << here.toString();
        MessageLoop::runFor (5);
    }
}

// What a save on another thread wrote is what the host holds from then on, as after a save on the
// message thread; when it missed an edit not yet published, the host hears of that edit again.
TEST (QuelvistoProcessorState, ASaveFromAnotherThreadCountsAsReadByTheHost)
{
    QuelvistoProcessor processor;
    DirtyNoticeCounter host;
    processor.addListener (&host);
    auto& model = processor.annotationModel;

    const auto edit = [&] (float freq) {
        model.measurements.add (new FrequencyMeasurement());
        model.measurements.getLast()->freq = freq;
        model.notifyListeners();
        processor.storedStateChanged();
    };
    const auto measurementsSaved = [&] (const juce::MemoryBlock& block) {
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return state->getNumChildElements() - 3; // beside the viewport, the display mode and the parameters
    };

    edit (100.0f);
    EXPECT_EQ (host.notices, 1);
    edit (200.0f);
    EXPECT_EQ (host.notices, 1) << "the host knows already";

    // Saved before the message thread published the second edit: the host is told of it again.
    EXPECT_EQ (measurementsSaved (saveOnAThreadOfItsOwn (processor)), 1);
    MessageLoop::runFor (5);
    EXPECT_EQ (host.notices, 2);

    EXPECT_EQ (measurementsSaved (saveOnAThreadOfItsOwn (processor)), 2);
    MessageLoop::runFor (5);
    EXPECT_EQ (host.notices, 2) << "the host holds the document as it stands";

    edit (300.0f);
    EXPECT_EQ (host.notices, 3) << "an edit after the host read the state is news";

    // A save here after one elsewhere: the later one is what the host holds.
    saveOnAThreadOfItsOwn (processor);
    edit (400.0f);
    saveState (processor);
    MessageLoop::runFor (5);
    EXPECT_EQ (host.notices, 3) << "the older save elsewhere counts for nothing";
    processor.removeListener (&host);
}

// A host that saves from a thread of its own every few seconds: handing back what it read costs
// the message thread no write or publication of the document when the document stands as
// published, and one publication in all when an edit waited for its own.
TEST (QuelvistoProcessorState, ASaveFromAnotherThreadPublishesNothingTheDocumentDidNotChange)
{
    QuelvistoProcessor processor;
    DirtyNoticeCounter host;
    processor.addListener (&host);
    fillEverything (processor);
    processor.storedStateChanged();
    const auto publications = [&] { return QuelvistoProcessorTestAccess::publications (processor); };
    const auto published = publications();

    for (int save = 0; save < 3; ++save)
    {
        saveOnAThreadOfItsOwn (processor);
        MessageLoop::runFor (5);
    }

    EXPECT_EQ (publications(), published);
    EXPECT_EQ (host.notices, 1);

    // The host heard of the first edit, so the second waits for its publication, which the save
    // misses: whichever of the two comes first, the document is published once and the host told.
    processor.holdFreeze = false;
    processor.storedStateChanged();
    processor.holdFreeze = true;
    processor.storedStateChanged();
    const auto beforeSave = publications();
    saveOnAThreadOfItsOwn (processor);
    MessageLoop::runUntil ([&] { return publications() > beforeSave; });
    MessageLoop::runFor (5);
    EXPECT_EQ (publications(), beforeSave + 1);
    EXPECT_EQ (host.notices, 3);
    processor.removeListener (&host);
}
