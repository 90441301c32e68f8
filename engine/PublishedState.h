#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The stored state as the message thread last published it, for a host that saves from a thread
// of its own, and the way back to the message thread for what such a save gave the host. A save
// reads an immutable copy, so the message thread may change or delete anything of the live
// document meanwhile.
//
// Neither side waits for the other. The newest state sits in a slot that owns one reference to
// it; a save takes it out of the slot for the moment it needs to add a reference of its own, so
// the message thread, which replaces the slot's content by an exchange, never frees a state a save
// is taking. A save that finds a newer state in the slot when it would put its own back drops it
// instead. Saves take turns among themselves (the slot holds one state), never with the message
// thread.
//
// Threads: publish(), requestPublication(), isPublicationRequested() and takeHandedBack() on the
// message thread; acquire() and handBack() on any thread but the audio thread. The callback runs
// on the message thread, after a handBack() or a requestPublication().
class PublishedState : private juce::AsyncUpdater,
                       private juce::Timer
{
public:
    // One published state, immutable from its publication on, kept alive by whoever holds it.
    struct Entry : juce::ReferenceCountedObject
    {
        Entry (std::unique_ptr<const juce::XmlElement> stateToKeep,
               std::unique_ptr<const juce::XmlElement> parameterTreeToKeep,
               juce::uint64 generationNumber)
            : state (std::move (stateToKeep))
            , parameterTree (std::move (parameterTreeToKeep))
            , generation (generationNumber)
        {
        }

        using Ptr = juce::ReferenceCountedObjectPtr<Entry>;

        const std::unique_ptr<const juce::XmlElement> state;         // without the parameters
        const std::unique_ptr<const juce::XmlElement> parameterTree; // the parameters' tree as it stood
        const juce::uint64 generation;                               // a later publication has a higher one
    };

    explicit PublishedState (std::function<void()> messageThreadCallback);
    ~PublishedState() override;

    // Makes the state the one the next save reads, and returns it.
    Entry::Ptr publish (std::unique_ptr<const juce::XmlElement> state, std::unique_ptr<const juce::XmlElement> parameterTree);
    // The newest published state; null before the first publication.
    Entry::Ptr acquire();

    // Tells the message thread, by the callback, that a save gave this state to the host. Of two
    // hand-offs the callback has not yet taken, the later one stays.
    void handBack (Entry::Ptr entry);
    // What a save last handed back since the last call, or null.
    Entry::Ptr takeHandedBack();

    // The document changed where publishing it at once would cost too much: the callback comes
    // after delayMs, or after the message thread's current work for 0, once for any number of
    // requests meanwhile.
    void requestPublication (int delayMs);
    // Whether a request is still waiting; publish() answers it.
    bool isPublicationRequested() const noexcept { return publicationRequested; }

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    static void release (Entry* entry) noexcept;

    std::atomic<Entry*> newest{ nullptr };     // owns one reference; null while a save takes it
    std::atomic<Entry*> handedBack{ nullptr }; // owns one reference; null once taken
    std::mutex savesInTurn;                    // acquire() against acquire() only
    juce::uint64 nextGeneration = 1;           // message thread
    bool publicationRequested = false;         // message thread
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (PublishedState)
};
