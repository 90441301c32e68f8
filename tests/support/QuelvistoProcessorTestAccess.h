#pragma once

#include "engine/QuelvistoProcessor.h"

// Reaches a processor's state publication for tests. Message thread.
struct QuelvistoProcessorTestAccess
{
    // How many states the message thread has published for saves on other threads.
    static juce::uint64 publications (const QuelvistoProcessor& processor)
    {
        const auto& newest = processor.publishedState.newest();
        return newest != nullptr ? newest->generation : 0;
    }
};
