#pragma once

#include <juce_animation/juce_animation.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Runs JUCE animators on a component's display refreshes, as juce::VBlankAnimatorUpdater does:
// each refresh stands for the time it came at. With a refresh step set (a test's window), each
// stands for that step after the one before instead, so that an animation lasts as many refreshes
// however late a loaded machine delivers them, and a test that follows it sees every stage of it.
//
// Threads: message thread only.
class RefreshAnimatorUpdater
{
public:
    explicit RefreshAnimatorUpdater (juce::Component* component);

    // The updater holds the animator weakly, as JUCE's does: a released animator drops out.
    void addAnimator (const juce::Animator& animator, std::function<void()> onComplete);

    // Every updater's refreshes from now on: stepMs apart when above 0, at their own times at 0
    // (the default). The time an updater gives its animators never runs backwards.
    static void setRefreshStepMs (double stepMs);

private:
    void refreshed (double timestampMs);

    juce::AnimatorUpdater updater;
    std::optional<double> lastMs; // the time the last refresh stood for
    juce::VBlankAttachment refreshes;

    JUCE_DECLARE_NON_COPYABLE (RefreshAnimatorUpdater)
};
