#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <utility>

// A message posted just before the machine paused the test is still dispatched when the wait for
// it resumes past its deadline: the pause does not count against the wait.
TEST (MessageLoop, APauseLongerThanTheWaitDoesNotCountAgainstIt)
{
    auto delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    auto firstLook = true;
    const auto arrived = MessageLoop::runUntil (
        [&] {
            if (std::exchange (firstLook, false))
                juce::Thread::sleep (600); // the pause, before anything was dispatched
            return delivered;
        },
        100);

    EXPECT_TRUE (arrived);
}
