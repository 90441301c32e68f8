#pragma once

#include "support/Waiting.h"

#include <juce_events/juce_events.h>

#include <functional>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_EventLoopInternal_linux.h>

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
#if JUCE_LINUX || JUCE_BSD
// Calls the handler of every descriptor JUCE watches, as a plug-in host's run loop may. Xlib reads
// whatever the server has sent whenever JUCE waits for a reply (a pointer query, a look for
// finished paints) and keeps the events among it in a queue of its own; the connection then has
// nothing left to read, so polling it never wakes JUCE's X handler, and a press that came in
// during such a wait stays unseen until the server next sends something. A window at rest sends
// nothing, and a busy machine widens the moment, so a test would wait out its time for it.
inline void serviceEveryDescriptor()
{
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}
#endif

// Dispatches messages until the condition holds or the time is up; true when it held.
//
// Only the time the loop could run counts. When the machine pauses the test (a virtual machine's
// host, a loaded CI runner) for longer than a wait, the clock is past the deadline when the test
// resumes; without this the wait would give up before dispatching what arrived meanwhile, such as
// a click sent just before the pause.
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = Waiting::hangMs)
{
    constexpr double pauseMs = 250.0;        // far longer than one pass of the loop takes
    constexpr double mostPausedMs = 30000.0; // a loop that is always this slow still ends
    auto last = juce::Time::getMillisecondCounterHiRes();
    auto end = last + timeoutMs;
    auto paused = 0.0;

    for (;;)
    {
        if (condition != nullptr && condition())
            return true;

        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (now - last > pauseMs && paused < mostPausedMs)
        {
            end += now - last;
            paused += now - last;
        }
        last = now;

        if (now >= end)
            return condition == nullptr;

#if JUCE_LINUX || JUCE_BSD
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
            if (condition != nullptr && condition())
                return true;

        serviceEveryDescriptor();
#endif
        juce::Thread::sleep (1);
    }
}

inline void runFor (int durationMs)
{
    runUntil (nullptr, durationMs);
}
} // namespace MessageLoop
