#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The stored state as the message thread last published it, for a host that saves from a thread
// of its own. A save reads an immutable copy, so the message thread may change or delete anything
// of the live document meanwhile.
//
// Neither side waits for the other. The newest state sits in a slot that owns one reference to
// it; a save takes it out of the slot for the moment it needs to add a reference of its own, so
// the message thread, which replaces the slot's content by an exchange, never frees a state a save
// is taking. A save that finds a newer state in the slot when it would put its own back drops it
// instead. Saves take turns among themselves (the slot holds one state), never with the message
// thread.
//
// Threads: publish() and newest() on the message thread; acquire() on any thread but the audio
// thread.
class PublishedState
{
public:
    // One published state, immutable from its publication on, kept alive by whoever holds it.
    struct Entry : juce::ReferenceCountedObject
    {
        Entry (std::unique_ptr<const juce::XmlElement> stateToKeep,
               std::unique_ptr<const juce::XmlElement> parameterTreeToKeep,
               std::vector<juce::uint32> parameterMovesToKeep,
               juce::uint64 generationNumber)
            : state (std::move (stateToKeep))
            , parameterTree (std::move (parameterTreeToKeep))
            , parameterMoves (std::move (parameterMovesToKeep))
            , generation (generationNumber)
        {
        }

        using Ptr = juce::ReferenceCountedObjectPtr<Entry>;

        // An atomic slot that holds an entry owns one reference to it: the slot takes it with
        // slotReference() and gives it up with dropSlotReference(), on whichever thread empties it.
        Entry* slotReference() noexcept;
        static void dropSlotReference (Entry* entry) noexcept;
        // What a slot gave up, as a reference of the caller's own; null for null.
        static Ptr takeFromSlot (Entry* taken) noexcept;

        const std::unique_ptr<const juce::XmlElement> state;         // without the parameters
        const std::unique_ptr<const juce::XmlElement> parameterTree; // the parameters' tree as it stood
        const std::vector<juce::uint32> parameterMoves;              // how often each had moved when it was copied
        const juce::uint64 generation;                               // a later publication has a higher one
    };

    PublishedState() = default;
    ~PublishedState();

    // Makes the state the one the next save reads, and returns it.
    Entry::Ptr publish (std::unique_ptr<const juce::XmlElement> state,
                        std::unique_ptr<const juce::XmlElement> parameterTree,
                        std::vector<juce::uint32> parameterMoves);
    // The newest published state; null before the first publication.
    Entry::Ptr acquire();

    // The newest published state, as acquire() gives it but without waiting for a save to take
    // it; null before the first publication.
    const Entry::Ptr& newest() const noexcept { return lastPublished; }

private:
    std::atomic<Entry*> slot{ nullptr }; // owns one reference; null while a save takes it
    std::mutex savesInTurn;              // acquire() against acquire() only
    juce::uint64 nextGeneration = 1;     // message thread
    Entry::Ptr lastPublished;            // message thread

    JUCE_DECLARE_NON_COPYABLE (PublishedState)
};
