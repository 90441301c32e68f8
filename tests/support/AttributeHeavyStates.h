#pragma once

#include <juce_core/juce_core.h>

// Stored states whose attributes cost JUCE more than linear time: its elements keep attributes in
// a list that each set searches, and its parser interns every attribute name into one sorted
// array, inserting each new name where it sorts (at the front, for names that come in
// descending order). Shared by the state tests, the host tests and the bench.
namespace AttributeHeavyStates
{
// The text of an "Annotations" root holding elements that open with opening (a tag name, or a
// tag with attributes of its own) and have attributeCount further attributes in all, at most
// perElement to an element. Their names are "n" and a number padded with zeros to nameDigits,
// distinctNames of them in descending order, over again when there are more attributes.
inline juce::String document (const juce::String& opening, int attributeCount, int perElement, int distinctNames, int nameDigits = 7)
{
    juce::MemoryOutputStream text;
    text << "<Annotations version=\"6\">";

    for (int written = 0; written < attributeCount;)
    {
        text << "<" << opening;

        for (int i = 0; i < perElement && written < attributeCount; ++i, ++written)
            text << " n" << juce::String (distinctNames - 1 - written % distinctNames).paddedLeft ('0', nameDigits) << "=\"1\"";

        text << "/>";
    }

    text << "</Annotations>";
    return text.toString();
}
} // namespace AttributeHeavyStates
