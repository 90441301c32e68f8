#include "engine/PublishedState.h"

PublishedState::Entry* PublishedState::Entry::slotReference() noexcept
{
    incReferenceCount();
    return this;
}

void PublishedState::Entry::dropSlotReference (Entry* entry) noexcept
{
    if (entry != nullptr)
        entry->decReferenceCount();
}

PublishedState::Entry::Ptr PublishedState::Entry::takeFromSlot (Entry* taken) noexcept
{
    const Ptr kept (taken);
    dropSlotReference (taken);
    return kept;
}

PublishedState::~PublishedState()
{
    Entry::dropSlotReference (slot.exchange (nullptr, std::memory_order_acquire));
}

PublishedState::Entry::Ptr PublishedState::publish (std::unique_ptr<const juce::XmlElement> state,
                                                    std::unique_ptr<const juce::XmlElement> parameterTree,
                                                    std::vector<juce::uint32> parameterMoves)
{
    Entry::Ptr entry (new Entry (std::move (state), std::move (parameterTree), std::move (parameterMoves), nextGeneration++));

    // Release: a save that takes the entry sees it whole. Null comes back while a save holds the
    // older entry out of the slot; that save drops it.
    Entry::dropSlotReference (slot.exchange (entry->slotReference(), std::memory_order_acq_rel));
    lastPublished = entry;
    return entry;
}

PublishedState::Entry::Ptr PublishedState::acquire()
{
    const std::scoped_lock inTurn (savesInTurn);
    auto* taken = slot.exchange (nullptr, std::memory_order_acquire);
    const Entry::Ptr kept (taken);

    // Back into the slot, unless the message thread published a newer one meanwhile: then the
    // slot's reference to this one is the save's to drop.
    auto* expected = static_cast<Entry*> (nullptr);

    if (taken != nullptr && ! slot.compare_exchange_strong (expected, taken, std::memory_order_release, std::memory_order_relaxed))
        Entry::dropSlotReference (taken);

    return kept;
}
