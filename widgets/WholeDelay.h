#pragma once

#include <juce_events/juce_events.h>

// A delay run on a juce::Timer that lasts its whole length even when it is started again while
// it runs. JUCE's timer thread counts a restarted timer down from its own last wake-up, not from
// the restart, so such a timer can fire early by as long as the thread last slept.
//
// Message thread, as the timer's callbacks are.
namespace WholeDelay
{
// Called from the timer's callback, for a delay of delayMs begun at startMs (on
// juce::Time::getMillisecondCounterHiRes): true once it has all passed; otherwise the timer is
// started again for the rest, and false.
bool hasPassed (juce::Timer& timer, int delayMs, double startMs);
} // namespace WholeDelay
