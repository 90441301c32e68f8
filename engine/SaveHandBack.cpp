/*
 * Passes an entry from a host-save thread to the message thread. handBack() swaps the entry's slot
 * reference into one atomic, drops any reference not yet taken, and triggers an async update. The
 * handler takes the entry and calls the callback. The destructor cancels any pending update and
 * drops a reference left untaken.
 */
#include "engine/SaveHandBack.h"

SaveHandBack::SaveHandBack (Callback messageThreadCallback)
    : callback (std::move (messageThreadCallback))
{
}

SaveHandBack::~SaveHandBack()
{
    cancelPendingUpdate();
    PublishedState::Entry::dropSlotReference (handedBack.exchange (nullptr, std::memory_order_acquire));
}

void SaveHandBack::handBack (PublishedState::Entry::Ptr entry)
{
    if (entry == nullptr)
        return;

    // Release: the message thread that takes it sees it whole.
    PublishedState::Entry::dropSlotReference (handedBack.exchange (entry->slotReference(), std::memory_order_acq_rel));
    triggerAsyncUpdate();
}

void SaveHandBack::handleAsyncUpdate()
{
    if (auto taken = PublishedState::Entry::takeFromSlot (handedBack.exchange (nullptr, std::memory_order_acquire)))
        callback (std::move (taken));
}
