/*
 * Measures a delay on the high-resolution millisecond counter and restarts the caller's timer for
 * whatever remains.
 */
#include "widgets/WholeDelay.h"

#include <cmath>

namespace WholeDelay
{
bool hasPassed (juce::Timer& timer, int delayMs, double startMs)
{
    const auto remainingMs = (double) delayMs - (juce::Time::getMillisecondCounterHiRes() - startMs);

    if (remainingMs <= 0.0)
        return true;

    // Rounds up, so 2.3 ms left starts a 3 ms timer.
    timer.startTimer ((int) std::ceil (remainingMs));
    return false;
}
} // namespace WholeDelay
