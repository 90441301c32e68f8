#pragma once

#include "engine/PublishedState.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// The way back to the message thread for what a host's save on a thread of its own gave the host,
// so that the message thread counts it as the state the host holds. Of two states handed back
// before the message thread takes them, the later one stays.
//
// Threads: handBack() on any thread but the audio thread. The callback runs on the message thread,
// after its current work, with the state handed back.
class SaveHandBack : private juce::AsyncUpdater
{
public:
    using Callback = std::function<void (PublishedState::Entry::Ptr)>;

    explicit SaveHandBack (Callback messageThreadCallback);
    ~SaveHandBack() override;

    void handBack (PublishedState::Entry::Ptr entry);

private:
    void handleAsyncUpdate() override;

    std::atomic<PublishedState::Entry*> handedBack{ nullptr }; // owns one reference; null once taken
    Callback callback;

    JUCE_DECLARE_NON_COPYABLE (SaveHandBack)
};
