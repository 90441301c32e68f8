#include "XServer.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The windowed tests: components in real top-level windows, where display-refresh callbacks,
// animations, hit-testing and partial repaints behave as in a host. Run under a private X server
// (tests/window/with-xvfb.sh); without a display the program exits with the skip code 77.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fputs ("no DISPLAY: the windowed tests need an X server (tests/window/with-xvfb.sh)\n", stderr);
        return 77;
    }

    XServer::prepare();

    if (! XServer::hasPointerControl())
    {
        std::fputs ("the X server cannot be reached or has no XTest extension\n", stderr);
        return 77;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
