#include "engine/PublishedState.h"

PublishedState::PublishedState (std::function<void()> messageThreadCallback)
    : callback (std::move (messageThreadCallback))
{
}

PublishedState::~PublishedState()
{
    cancelPendingUpdate();
    stopTimer();
    release (newest.exchange (nullptr, std::memory_order_acquire));
    release (handedBack.exchange (nullptr, std::memory_order_acquire));
}

void PublishedState::release (Entry* entry) noexcept
{
    if (entry != nullptr)
        entry->decReferenceCount();
}

PublishedState::Entry::Ptr PublishedState::publish (std::unique_ptr<const juce::XmlElement> state,
                                                    std::unique_ptr<const juce::XmlElement> parameterTree)
{
    Entry::Ptr entry (new Entry (std::move (state), std::move (parameterTree), nextGeneration++));
    entry->incReferenceCount(); // the slot's own

    // Release: a save that takes the entry sees it whole. Null comes back while a save holds the
    // older entry out of the slot; that save drops it.
    release (newest.exchange (entry.get(), std::memory_order_acq_rel));
    publicationRequested = false;
    stopTimer();
    return entry;
}

PublishedState::Entry::Ptr PublishedState::acquire()
{
    const std::scoped_lock inTurn (savesInTurn);
    auto* taken = newest.exchange (nullptr, std::memory_order_acquire);
    const Entry::Ptr kept (taken);

    // Back into the slot, unless the message thread published a newer one meanwhile: then the
    // slot's reference to this one is the save's to drop.
    auto* expected = static_cast<Entry*> (nullptr);

    if (taken != nullptr && ! newest.compare_exchange_strong (expected, taken, std::memory_order_release, std::memory_order_relaxed))
        release (taken);

    return kept;
}

void PublishedState::handBack (Entry::Ptr entry)
{
    if (entry == nullptr)
        return;

    entry->incReferenceCount(); // the slot's own
    release (handedBack.exchange (entry.get(), std::memory_order_acq_rel));
    triggerAsyncUpdate();
}

PublishedState::Entry::Ptr PublishedState::takeHandedBack()
{
    auto* taken = handedBack.exchange (nullptr, std::memory_order_acquire);
    const Entry::Ptr kept (taken);
    release (taken);
    return kept;
}

void PublishedState::requestPublication (int delayMs)
{
    publicationRequested = true;

    if (delayMs <= 0)
        triggerAsyncUpdate();
    else if (! isTimerRunning())
        startTimer (delayMs);
}

void PublishedState::handleAsyncUpdate()
{
    callback();
}

void PublishedState::timerCallback()
{
    stopTimer();
    callback();
}
