#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A publication of the document for saves on other threads, put off because publishing it at once
// would cost too much: the callback comes after the delay asked for, or after the message thread's
// current work for 0, once for any number of requests meanwhile, unless a publication answered
// them first.
//
// Threads: every member and the callback on the message thread.
class DeferredPublication : private juce::AsyncUpdater,
                            private juce::Timer
{
public:
    explicit DeferredPublication (std::function<void()> publishCallback);
    ~DeferredPublication() override;

    void request (int delayMs);
    // Whether a request waits for a publication.
    bool isRequested() const noexcept { return requested; }
    // A publication was made: whatever was requested so far is answered.
    void answered();

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;

    bool requested = false;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (DeferredPublication)
};
