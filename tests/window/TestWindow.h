#pragma once

#include "XServer.h"
#include "support/MessageLoop.h"
#include "support/Waiting.h"
#include "widgets/RefreshAnimatorUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A component shown in a top-level window of its own for one test, and a user's pointer: moves,
// presses and wheel notches go through the X server, so JUCE hit-tests them, delivers enter and
// exit, calls mouse listeners and answers live pointer queries as with a real mouse. While it
// lives, animations advance one refresh of a 60 Hz display at each display refresh, whenever that
// comes: a test counts the refreshes an animation lasts, and a loaded machine that delivers them
// late changes nothing it sees.
// Message thread only.
class TestWindow
{
public:
    static constexpr double refreshStepMs = 1000.0 / 60.0; // what each refresh stands for

    explicit TestWindow (juce::Component& contentToShow)
        : content (contentToShow)
    {
        RefreshAnimatorUpdater::setRefreshStepMs (refreshStepMs);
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
        RefreshAnimatorUpdater::setRefreshStepMs (0.0);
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

    // A click that JUCE counts as the second of a double click with the click before it at the
    // same place, however late a loaded machine delivers it: the time JUCE allows between the
    // presses is widened while it comes, and its press and release reach the server together, so
    // that it is never taken for a long press. Returns once JUCE has handled both.
    void secondClick (juce::Point<float> at)
    {
        move (at);
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto pressedBefore = mouse.getLastMouseDownTime();
        const auto usualMs = juce::MouseEvent::getDoubleClickTimeout();
        juce::MouseEvent::setDoubleClickTimeout (Waiting::hangMs);
        XServer::clickButton (leftButton);
        waitFor ([&] { return mouse.getLastMouseDownTime() != pressedBefore && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
        juce::MouseEvent::setDoubleClickTimeout (usualMs);
        settle (30);
    }

    void doubleClick (juce::Point<float> at)
    {
        click (at);
        secondClick (at);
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

// Counts a shown component's display refreshes: the steps its animations take in a TestWindow.
// Message thread only.
class RefreshCount
{
public:
    explicit RefreshCount (juce::Component& component)
        : attachment (&component, [this] { ++count; })
    {
    }

    int get() const { return count; }

private:
    int count = 0;
    juce::VBlankAttachment attachment;
};
