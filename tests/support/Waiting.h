#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <thread>

// How tests wait for what they expect: until it has happened, up to a deadline that only a hang
// reaches. A busy machine (a CI runner beside other builds) makes the wait longer, never a failure.
namespace Waiting
{
// Far beyond what anything awaited takes on a machine loaded many times over.
constexpr int hangMs = 60000;

inline double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Polls the condition from the calling thread, which is not the message thread (MessageLoop's
// runUntil dispatches messages while it waits); true when it held before the deadline.
inline bool until (const std::function<bool()>& condition, int timeoutMs = hangMs)
{
    const auto deadline = nowMs() + timeoutMs;

    while (! condition())
    {
        if (nowMs() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

// The span of a stress test: at least leastMs, so that the threads meet often enough for a
// sanitizer to see their hand-offs, and then for as long as it has not yet seen what it counts,
// which a loaded machine delays; only a hang runs it to the deadline.
class StressSpan
{
public:
    explicit StressSpan (double leastMsToRun)
        : leastMs (leastMsToRun)
    {
    }

    bool goesOn (bool seenEnough) const
    {
        const auto elapsedMs = nowMs() - startMs;
        return elapsedMs < leastMs || (! seenEnough && elapsedMs < hangMs);
    }

private:
    double startMs = nowMs();
    double leastMs;
};
} // namespace Waiting
