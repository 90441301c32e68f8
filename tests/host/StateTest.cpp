#include "HostFixture.h"
#include "MemoryIBStream.h"
#include "Playback.h"
#include "TestSignals.h"
#include "document/StrokeGeometry.h"
#include "support/AttributeHeavyStates.h"
#include "support/HostileStates.h"
#include "support/LargeDocuments.h"
#include "support/StateFixtures.h"
#include "support/Waiting.h"

#include <thread>

// Stored projects reach the plug-in through IComponent::setState and leave it through getState,
// the way a host keeps them; the documents read back must be the ones the plug-in's own tests
// expect.
namespace
{
std::unique_ptr<juce::XmlElement> documentIn (const juce::MemoryBlock& stateBytes)
{
    // The wrapper appends its own data after the plug-in's block; the block's length says where
    // the document ends.
    return juce::AudioProcessor::getXmlFromBinary (stateBytes.getData(), (int) stateBytes.getSize());
}
} // namespace

class HostState : public HostFixture
{
protected:
    Steinberg::Vst::IComponent& component()
    {
        auto* c = PluginHost::componentOf (*instance);
        EXPECT_NE (c, nullptr);
        return *c;
    }

    void setState (const juce::XmlElement& document)
    {
        MemoryIBStream stream (StateFixtures::toBlock (document));
        ASSERT_EQ (component().setState (&stream), Steinberg::kResultOk);
    }

    juce::MemoryBlock getStateBytes()
    {
        MemoryIBStream stream;
        EXPECT_EQ (component().getState (&stream), Steinberg::kResultOk);
        return stream.getData();
    }

    std::unique_ptr<juce::XmlElement> getState() { return documentIn (getStateBytes()); }
};

TEST_F (HostState, FixturesReadBackAsTheExpectedDocuments)
{
    const auto names = StateFixtures::names();
    ASSERT_GE (names.size(), 4);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto input = juce::parseXML (StateFixtures::input (name));
        const auto expected = juce::parseXML (StateFixtures::expected (name));
        ASSERT_NE (input, nullptr);
        ASSERT_NE (expected, nullptr);

        // Each document goes into a fresh instance, as a project opened anew.
        juce::String error;
        instance = host.instantiate (builtBundle(), sampleRateHz, defaultBlockSize, error);
        ASSERT_NE (instance, nullptr) << error;

        setState (*input);
        const auto saved = getState();
        ASSERT_NE (saved, nullptr);

        // The framework's parameter tree may order its attributes differently.
        EXPECT_TRUE (saved->isEquivalentTo (expected.get(), true))
            << saved->toString().toStdString() << "\nexpected\n"
            << expected->toString().toStdString();
    }
}

TEST_F (HostState, EveryAnalysedSourcePassesTheAudioThroughUnchanged)
{
    for (const auto* source : { "left", "right", "mid", "side", "stereo" })
    {
        SCOPED_TRACE (source);
        juce::XmlElement document ("Annotations");
        document.setAttribute ("version", 6);
        document.setAttribute ("analysisSource", source);
        setState (document);
        EXPECT_EQ (getState()->getStringAttribute ("analysisSource"), source);

        for (const auto channels : { 1, 2 })
        {
            ASSERT_TRUE (prepare (juce::AudioChannelSet::canonicalChannelSet (channels), 512));
            const auto input = TestSignals::noise (512, 9000, channels);
            EXPECT_EQ (Playback::describeDifference (input, Playback::playThrough (*instance, input, 512)), "");
        }
    }
}

TEST_F (HostState, UnreadableStateLeavesTheStoredStateAlone)
{
    const auto input = juce::parseXML (StateFixtures::input ("two-colour-pieces"));
    setState (*input);
    const auto before = getState();

    const char garbage[] = "VC2!\x10\0\0\0<Annotations \xde\xde/>";
    MemoryIBStream stream (juce::MemoryBlock (garbage, sizeof (garbage)));
    component().setState (&stream);

    EXPECT_TRUE (getState()->isEquivalentTo (before.get(), false));
}

// JUCE's wrapper asks for the message thread when a host loads a state, not when it saves one, and
// a host may save from a thread of its own: that save writes what one on the message thread does.
TEST_F (HostState, ASaveFromAThreadOfTheHostsOwnWritesWhatTheMessageThreadsSaveWrites)
{
    setState (*juce::parseXML (StateFixtures::input ("two-colour-pieces")));

    juce::MemoryBlock elsewhere;
    std::thread ([&] { elsewhere = getStateBytes(); }).join();
    const auto here = getStateBytes();

    EXPECT_GT (here.getSize(), 100u);
    EXPECT_EQ (elsewhere, here);
}

// A hand-made state beyond anything the editor makes: a stroke of 80,000 points at point scale
// "16", which once displayed sixteen times as many and saved them all, and 5,000 bands whose ids
// share one hash, each with its modification. What the host gets back holds the stroke within
// the bound of what a plot shows, and every band with its modification.
TEST_F (HostState, AStateBeyondWhatTheEditorMakesSavesWithinTheBoundAndKeepsEveryBand)
{
    constexpr int bandCount = 5000;
    auto document = LargeDocuments::bandsAndModifications (LargeDocuments::idsSharingOneHash (bandCount), {});
    document->prependChildElement (LargeDocuments::waveStroke (80000, 8).release());
    setState (*document);

    const auto saved = getState();
    ASSERT_NE (saved, nullptr);
    const auto count = [] (const juce::XmlElement& parent, const char* tag) {
        int n = 0;

        for (const auto* child : parent.getChildWithTagNameIterator (tag))
            n += child != nullptr ? 1 : 0;

        return n;
    };

    const auto* stroke = saved->getChildByName ("Stroke");
    ASSERT_NE (stroke, nullptr);
    EXPECT_EQ (count (*stroke, "SP"), StrokeGeometry::maxStrokePoints);
    EXPECT_LE (count (*stroke, "SS"), StrokeGeometry::maxStrokePoints);
    EXPECT_EQ (count (*saved, "Band"), bandCount);
    EXPECT_EQ (count (*saved, "Modification"), bandCount);
}

TEST_F (HostState, StatesThatWouldCrashOrHangTheParserLoadAtOnceAndChangeNothing)
{
    const auto input = juce::parseXML (StateFixtures::input ("two-colour-pieces"));
    setState (*input);
    const auto before = getState();

    // Nesting behind a comment that holds a quote; an entity the parser expands for ever; an
    // entity that ends inside a character reference, read past its end.
    juce::String hiddenNesting ("<Annotations<!--\"-->>");
    for (int i = 0; i < 30000; ++i)
        hiddenNesting << "<a>";
    for (int i = 0; i < 30000; ++i)
        hiddenNesting << "</a>";
    hiddenNesting << "</Annotations>";

    const juce::String texts[] = {
        hiddenNesting,
        HostileStates::endlessEntity,
        HostileStates::entityOpeningACutElement,
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 80).toStdString());
        MemoryIBStream stream (StateFixtures::blockAroundText (text));
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        component().setState (&stream);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, Waiting::hangMs); // how fast: bench/

        EXPECT_TRUE (getState()->isEquivalentTo (before.get(), false));
    }
}

// Attributes cost JUCE's XML classes and its parser time quadratic in their count in one element
// and in the distinct names of a document: a state of 30,000 attributes in its parameter tree
// took seconds to load and as long again to save, one of 100,000 more than a minute. Such states
// are refused, as is a parameter with two values, which the instance would run on the first and
// the framework save with the last. Only a hang reaches the deadline.
TEST_F (HostState, StatesOfAttributesBeyondTheBoundsAreRefusedAndChangeNothing)
{
    using AttributeHeavyStates::document;
    setState (*juce::parseXML (StateFixtures::input ("two-colour-pieces")));
    const auto before = getState();
    ASSERT_NE (before, nullptr);

    const std::pair<const char*, juce::String> cases[] = {
        { "a parameter tree of 30,000 attributes", document ("PARAMS", 30000, 30000, 30000) },
        { "one attribute 30,000 times in the parameter tree", document ("PARAMS", 30000, 30000, 1) },
        { "300,000 names in descending order in an ignored element", document ("Ignored", 300000, 300000, 300000) },
        { "300,000 names in descending order, 256 to an element", document ("Ignored", 300000, 256, 300000) },
        { "a parameter with two values", R"(<Annotations version="6"><PARAMS><PARAM id="monitoring" value="0" value="1"/></PARAMS></Annotations>)" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        MemoryIBStream stream (StateFixtures::blockAroundText (text));
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        component().setState (&stream);
        const auto state = getState();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - startMs, Waiting::hangMs);

        ASSERT_NE (state, nullptr);
        EXPECT_TRUE (state->isEquivalentTo (before.get(), false));
    }
}
