/*
 * A request sets a flag. An async update (for a delay of 0) or a one-shot timer calls back only
 * while the flag still stands.
 */
#include "engine/DeferredPublication.h"

DeferredPublication::DeferredPublication (std::function<void()> publishCallback)
    : callback (std::move (publishCallback))
{
}

DeferredPublication::~DeferredPublication()
{
    cancelPendingUpdate();
    stopTimer();
}

void DeferredPublication::request (int delayMs)
{
    requested = true;

    // A timer already running keeps its first deadline, so a later delayed request never postpones
    // it.
    if (delayMs <= 0)
        triggerAsyncUpdate();
    else if (! isTimerRunning())
        startTimer (delayMs);
}

void DeferredPublication::answered()
{
    requested = false;
    cancelPendingUpdate();
    stopTimer();
}

void DeferredPublication::handleAsyncUpdate()
{
    if (requested)
        callback();
}

void DeferredPublication::timerCallback()
{
    stopTimer();

    if (requested)
        callback();
}
