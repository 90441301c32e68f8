#include "XServer.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Under CTest the windowed tests share one server, which a fixture started and named in a file
// (tests/window/with-xvfb.sh --start): its display, never one the environment happens to name.
bool useSharedServer (const char* stateFile)
{
    std::ifstream state (stateFile);
    std::string display;

    if (! (state >> display) || display.empty())
        return false;

    setenv ("DISPLAY", (":" + display).c_str(), 1);
    unsetenv ("XAUTHORITY");
    return true;
}
} // namespace

// The windowed tests: components in real top-level windows, where display-refresh callbacks,
// animations, hit-testing and partial repaints behave as in a host. Run under a private X server
// (tests/window/with-xvfb.sh); without a display the program exits with the skip code 77.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest lists the tests when the program is built, with no display.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    if (const auto* stateFile = std::getenv ("QUELVISTO_XVFB_STATE"); stateFile != nullptr && ! useSharedServer (stateFile))
    {
        std::fprintf (stderr, "no shared X server in %s (tests/window/with-xvfb.sh --start)\n", stateFile);
        return 77;
    }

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
