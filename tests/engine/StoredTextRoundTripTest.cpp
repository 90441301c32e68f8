#include "engine/QuelvistoProcessor.h"
#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Whatever a user types or pastes into a note is stored by JUCE's writer, which writes every
// character outside a short ASCII list as a decimal reference of the code its decoder reads from
// the string: lone surrogates, codes past U+10FFFF from bytes that were never UTF-8, control
// characters. Each such state must load again as JUCE's own parser reads it: a state refused
// reopens the project empty, and the next save overwrites its annotations.
namespace
{
// Pieces of text a note can hold, drawn at random.
juce::String randomPiece (juce::Random& random)
{
    static const char* const markup[] = { "&amp;", "&#10;", "&#55357;", "&#x41;", "&lt;", "&", ";", "#", "<", ">", "\"", "'", "]]>", "<!--", "<?", "\r\n", "\r", "\n", "\t", " ", "\xc3\xa9", "\xf0\x9f\x8e\xb5" };

    switch (random.nextInt (6))
    {
        case 0: // ASCII, control characters included
            return juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (0x7f)));
        case 1: // any code a string holds
            return juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (0x3fffff)));
        case 2: // a lone surrogate
            return juce::String::charToString ((juce::juce_wchar) (0xd800 + random.nextInt (0x800)));
        case 3:
        {
            // Bytes that need not be UTF-8, kept as JUCE keeps a paste of them.
            std::string bytes;
            for (int i = random.nextInt ({ 1, 7 }); --i >= 0;)
                bytes += (char) (1 + random.nextInt (255));
            return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        }
        case 4:
            return juce::String::charToString ((juce::juce_wchar) (0x80 + random.nextInt (0x10000 - 0x80)));
        default:
            return markup[random.nextInt ((int) std::size (markup))];
    }
}

juce::String randomText (juce::Random& random)
{
    // Now and then a long text.
    const auto pieces = random.nextInt (40) == 0 ? random.nextInt (5000) : random.nextInt (16);
    juce::String text;

    for (int i = 0; i < pieces; ++i)
        text += randomPiece (random);

    return text;
}

// Every text the stored document holds, item kind by item kind.
std::vector<juce::String*> everyText (AnnotationModel& model)
{
    std::vector<juce::String*> texts;

    for (auto* m : model.measurements)
        texts.push_back (&m->note);

    for (auto* b : model.bands)
        texts.push_back (&b->note);

    for (auto* m : model.modifications)
    {
        texts.push_back (&m->nearText);
        texts.push_back (&m->farText);
    }

    for (auto* s : model.strokes)
        texts.push_back (&s->note);

    for (auto* snapshot : model.snapshots)
    {
        texts.push_back (&snapshot->note);

        for (auto& m : snapshot->measurements)
            texts.push_back (&m.note);

        for (auto& s : snapshot->strokes)
            texts.push_back (&s.note);
    }

    return texts;
}

juce::String xmlText (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().withoutHeader());
}
} // namespace

TEST (StoredTextRoundTrip, EveryTextTheWriterStoresLoadsBackAsJucesParserReadsIt)
{
    QuelvistoProcessor original;
    DocumentFixtures::fillEveryRecordKind (original.annotationModel);
    const auto texts = everyText (original.annotationModel);
    ASSERT_EQ (texts.size(), 17u) << "every kind of item with a text";

    juce::Random random (1087);
    constexpr int rounds = 250;

    for (int round = 0; round < rounds; ++round)
    {
        for (auto* text : texts)
            *text = randomText (random);

        juce::MemoryBlock saved;
        original.getStateInformation (saved);

        // JUCE's own reading of what its writer wrote, with nothing in between.
        const auto asJuceReadsIt = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (asJuceReadsIt, nullptr);

        QuelvistoProcessor reopened;
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        ASSERT_EQ (reopened.annotationModel.measurements.size(), original.annotationModel.measurements.size())
            << "the state was refused in round " << round << ":\n"
            << juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, juce::jmin (4000, (int) saved.getSize() - 8));

        juce::MemoryBlock savedAgain;
        reopened.getStateInformation (savedAgain);
        const auto reread = juce::AudioProcessor::getXmlFromBinary (savedAgain.getData(), (int) savedAgain.getSize());
        ASSERT_NE (reread, nullptr);
        ASSERT_EQ (xmlText (*reread), xmlText (*asJuceReadsIt)) << "round " << round;
    }
}
