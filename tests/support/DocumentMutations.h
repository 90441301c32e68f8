#pragma once

#include <juce_core/juce_core.h>

// Damaged forms of a stored document, made from one the plug-in saved, as a hand edit, another
// program or a broken copy could leave it: attributes dropped, altered or written twice, children
// dropped, duplicated, moved or added. The same random generator state gives the same texts on
// every machine.
namespace DocumentMutations
{
struct Mutation
{
    juce::String text;        // the document's text after the changes
    juce::String description; // what was changed, to name a failing case
};

// One to three changes to a copy of the document.
Mutation mutate (const juce::XmlElement& document, juce::Random& random);
} // namespace DocumentMutations
