#pragma once

#include "XServer.h"
#include "support/MessageLoop.h"
#include "support/Waiting.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A component shown in a top-level window of its own for one test, and a user's pointer: moves,
// presses and wheel notches go through the X server, so JUCE hit-tests them, delivers enter and
// exit, calls mouse listeners and answers live pointer queries as with a real mouse.
// Message thread only.
class TestWindow
{
public:
    explicit TestWindow (juce::Component& contentToShow)
        : content (contentToShow)
    {
        content.setTopLeftPosition (40, 40);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
        MessageLoop::runUntil ([this] { return isShowing(); });
        settle (100);
    }

    ~TestWindow()
    {
        XServer::releaseButton (leftButton);
        settle (20);
        content.removeFromDesktop();
    }

    bool isShowing() const { return content.isShowing() && content.getPeer() != nullptr; }

    // Positions in the content's coordinates.
    void move (juce::Point<float> at)
    {
        const auto screen = content.localPointToGlobal (at).roundToInt();
        XServer::movePointer (screen.x, screen.y);
        settle (30);
    }

    void press (juce::Point<float> at)
    {
        move (at);
        XServer::pressButton (leftButton);
        settle (30);
    }

    void release (juce::Point<float> at)
    {
        move (at);
        XServer::releaseButton (leftButton);
        settle (30);
    }

    void click (juce::Point<float> at)
    {
        press (at);
        release (at);
    }

    // One notch of a mouse wheel, as the server reports it: a press and release of button 4 or 5.
    void wheelNotch (juce::Point<float> at, bool up)
    {
        move (at);
        XServer::pressButton (up ? wheelUpButton : wheelDownButton);
        XServer::releaseButton (up ? wheelUpButton : wheelDownButton);
        settle (30);
    }

    // Lets server events, timers, display refreshes and repaints run.
    static void settle (int durationMs = 50) { MessageLoop::runFor (durationMs); }

    // The default is long because it only bounds a failure: a server starved by tests running
    // beside it on a two-core machine has taken over 2 s to report a button's release.
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = Waiting::hangMs)
    {
        return MessageLoop::runUntil (condition, timeoutMs);
    }

private:
    static constexpr int leftButton = 1;
    static constexpr int wheelUpButton = 4;
    static constexpr int wheelDownButton = 5;

    juce::Component& content;
};
