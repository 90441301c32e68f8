#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#if JUCE_LINUX || JUCE_BSD
namespace juce::detail
{
// JUCE's own dispatcher of one message of the Linux message queue (juce_Messaging_linux.cpp).
// Plug-in builds forbid modal loops, so tests pump the queue with it instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail
#endif

// Runs the message thread's queue from a test on the message thread: timers, asynchronous
// updates and, in a window, the display-refresh callbacks that drive animations.
namespace MessageLoop
{
// Dispatches messages until the condition holds or the time is up; true when it held.
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        if (condition != nullptr && condition())
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return condition == nullptr;

#if JUCE_LINUX || JUCE_BSD
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
            if (condition != nullptr && condition())
                return true;
#endif
        juce::Thread::sleep (1);
    }
}

inline void runFor (int durationMs)
{
    runUntil (nullptr, durationMs);
}
} // namespace MessageLoop
