#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// JUCE's message manager exists for the whole run: the processor's asynchronous updates and
// the views' timers need one, and tests drive it by hand.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
