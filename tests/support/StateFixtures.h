#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The stored-state fixtures shared by the unit tests and the host tests: each tests/fixtures/
// state/NAME.xml is a document a host may hand back, and NAME.expected.xml the document the
// plug-in saves after loading it.
namespace StateFixtures
{
inline juce::File folder()
{
    return juce::File (QUELVISTO_FIXTURE_DIR).getChildFile ("state");
}

inline juce::StringArray names()
{
    juce::StringArray result;
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (! file.getFileName().endsWith (".expected.xml"))
            result.add (file.getFileNameWithoutExtension());
    result.sort (false);
    return result;
}

inline juce::File input (const juce::String& name) { return folder().getChildFile (name + ".xml"); }
inline juce::File expected (const juce::String& name) { return folder().getChildFile (name + ".expected.xml"); }

// Inputs of the fuzzers: seeds made from the fixtures, and inputs they ever found failing.
inline juce::File fuzzSeed (const juce::String& name)
{
    return juce::File (QUELVISTO_FIXTURE_DIR).getSiblingFile ("fuzz").getChildFile ("seeds").getChildFile (name + ".bin");
}

inline juce::File fuzzRegressions()
{
    return juce::File (QUELVISTO_FIXTURE_DIR).getSiblingFile ("fuzz").getChildFile ("regressions");
}

// Inputs the fuzzers' coverage grew from the seeds, merged down to those that each reach code
// no other does.
inline juce::File fuzzCorpus()
{
    return juce::File (QUELVISTO_FIXTURE_DIR).getSiblingFile ("fuzz").getChildFile ("corpus");
}

// The framework's binary XML block around a document's text: what a host stores.
inline juce::MemoryBlock toBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// The framework's binary XML block around any text, parsed or not: its magic number, the text's
// length with its terminating zero, the text and the zero.
inline juce::MemoryBlock blockAroundText (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
    }
    return block;
}
} // namespace StateFixtures
