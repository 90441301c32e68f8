#include "TestWindow.h"

#include <gtest/gtest.h>

namespace
{
struct PressCounter : juce::Component
{
    PressCounter() { setSize (200, 200); }

    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    int presses = 0, releases = 0;
};
} // namespace

// A press that Xlib read off the connection while JUCE waited for a reply sits in Xlib's own
// queue, where polling the connection cannot see it; nothing else comes from a window at rest.
// The wait still dispatches it.
TEST (MessageLoopWindow, APressXlibReadDuringAReplyIsStillDispatched)
{
    PressCounter target;
    TestWindow window (target);
    ASSERT_TRUE (window.isShowing());
    window.move ({ 100.0f, 100.0f });

    XServer::pressButton (1);
    juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); // a pointer query and its reply
    EXPECT_TRUE (TestWindow::waitFor ([&] { return target.presses == 1; }));

    XServer::releaseButton (1);
    juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    EXPECT_TRUE (TestWindow::waitFor ([&] { return target.releases == 1; }));
}
