#pragma once

#include <juce_core/juce_core.h>

#include <set>

// Item ids seen so far while a document is read, to match one item to another by id (a band
// modification to its band) or to tell an id that repeats an earlier one.
//
// The ids come from stored text, so they are whatever a document chooses. JUCE's Uuid::hash is a
// base-101 polynomial of the 16 bytes, and a document can give thousands of ids one hash: a hash
// set then compares each new id with every earlier one, quadratic in the document. An ordered set
// over the raw bytes takes at most about log2 n comparisons of 16 bytes per call, whatever the
// ids are, and needs no hash that an input could learn to collide.
//
// Holds no shared state: one thread at a time (the message thread, in the document readers).
class UuidSet
{
public:
    // Adds the id; true when it was not in the set before.
    bool insert (const juce::Uuid& id);
    bool contains (const juce::Uuid& id) const;
    size_t size() const noexcept { return ids.size(); }

private:
    struct RawBytesLess
    {
        bool operator() (const juce::Uuid& a, const juce::Uuid& b) const noexcept;
    };

    std::set<juce::Uuid, RawBytesLess> ids;
};
